// The run scene's interface: score and coins, the pause button and panel, the start hints,
// the new-record text and the game-over popup, laid out on a canvas that scales with the
// screen.
#pragma once

#include "engine/ui/Text.h"

namespace engine {
class World;
}

namespace brisko::content {

struct RunInterfaceParts {
  engine::TextMesh* scoreText;
  engine::TextMesh* coinText;
  int characterCount;
};

void BuildRunInterface(engine::World& world, const RunInterfaceParts& parts);

}  // namespace brisko::content
