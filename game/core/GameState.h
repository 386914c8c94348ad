// The state of the current run.
#pragma once

#include <cstdint>

namespace brisko {

enum class GameState : int32_t { None = 0, Start = 1, Playing = 2, Pause = 3, GameOver = 4 };

const char* GameStateName(GameState s);

}  // namespace brisko
