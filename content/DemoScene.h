#pragma once

namespace engine {
class World;
}

namespace brisko::content {

// A small scene of engine objects: a pool of balls fed by a repeating call, a blinking
// beacon driven by a sequence.
void BuildDemoScene(engine::World& world);

}  // namespace brisko::content
