/*
 * Maps each run state to its fixed name.
 */
#include "game/core/GameState.h"

namespace brisko {

const char* GameStateName(GameState s) {
  switch (s) {
    case GameState::None: return "None";
    case GameState::Start: return "Start";
    case GameState::Playing: return "Playing";
    case GameState::Pause: return "Pause";
    case GameState::GameOver: return "GameOver";
  }
  // Reached only by a value outside the enum, such as 7 cast to it.
  return "None";
}

}  // namespace brisko
