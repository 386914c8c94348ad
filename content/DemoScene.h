// The ad test screen's scene: a button for each ad manager operation, for checking a host
// build by hand. It comes after the run scenes in the scene list.
#pragma once

namespace engine {
class World;
}

namespace brisko::content {

// The scene's name in the scene list.
inline constexpr const char* kDemoSceneName = "Ad Test";

void BuildDemoScene(engine::World& world);

}  // namespace brisko::content
