#pragma once

namespace engine {
class World;
}

namespace brisko::content {

// The run scene of map `map` (build index map + 1).
void BuildRunScene(engine::World& world, int map);

}  // namespace brisko::content
