// The state of the current run and the counters kept between runs. Statics live for the
// whole process: a scene load (a restart) keeps them.
#pragma once

#include <cstdint>

#include "game/core/GameState.h"

namespace brisko {

class Game {
 public:
  static inline GameState gameState = GameState::None;
  static inline int32_t bestScore = 0;
  static inline int32_t totalCoin = 0;  // unused: the coin balance lives under "TotalCoins"
  static inline int32_t boostPowerCount = 0;
  static inline int32_t MegnetPowerCount = 0;
  static inline int32_t JetpackPowerCount = 0;

  // Writes "Best Score", "Boost Power" and "Megnet Power", in that order, in one commit.
  static void SaveGameSettings();
  // Reads the same three back, each defaulting to the current value.
  static void LoadGameSettings();
  // Deletes every stored entry, then saves a best score of 0 and the current counts, all
  // in one commit.
  static void Reset();

  // Once per launch, before the first run: takes the saved counters back, so the first
  // game over of a launch cannot overwrite a better stored "Best Score".
  static void OnLaunch();
  // Back to the values of a fresh process (tests, and a world started anew).
  static void ResetStatics();
};

}  // namespace brisko
