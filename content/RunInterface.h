// The run scene's interface: score and coins, the pause button and panel, the start hints,
// the new-record text and the game-over popup, laid out on a canvas that scales with the
// screen.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {
class World;
class GameObject;
class Component;
}  // namespace engine

namespace brisko::content {

struct RunInterfaceParts {
  engine::TextMesh* scoreText;
  engine::TextMesh* coinText;
  int characterCount;
};

void BuildRunInterface(engine::World& world, const RunInterfaceParts& parts);

// A child object `name` with a button that calls `method` on `target`, and its label.
engine::Button* MakeButton(engine::GameObject* parent, const char* name, engine::Component* target, const char* method,
                           const char* label);

}  // namespace brisko::content
