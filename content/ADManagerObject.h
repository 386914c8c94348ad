// The ad manager's scene object, placed in every scene that can be the first one: the
// first copy lives on across scene loads and every later copy removes itself.
#pragma once

namespace engine {
class World;
}

namespace brisko::content {

void PlaceADManager(engine::World& world);

}  // namespace brisko::content
