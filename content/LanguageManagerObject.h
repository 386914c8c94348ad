// The language manager's scene object, placed in every scene that can be the first one:
// the first copy lives on across scene loads and every later copy removes itself.
#pragma once

namespace engine {
class World;
}

namespace brisko::content {

// Hands the text table to the game, then makes the "LanguageManager" object.
void PlaceLanguageManager(engine::World& world);

}  // namespace brisko::content
