/*
 * Declares the call that builds the main menu into a world.
 */
#pragma once

namespace engine {
class World;
}

namespace brisko::content {

void BuildMainMenuScene(engine::World& world);

}  // namespace brisko::content
