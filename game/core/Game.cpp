#include "game/core/Game.h"

#include "engine/core/PlayerPrefs.h"
#include "game/core/PrefKeys.h"

namespace brisko {

using engine::PlayerPrefs::GetInt;
using engine::PlayerPrefs::SetInt;

void Game::SaveGameSettings() {
  SetInt(prefkeys::kBestScore, bestScore);
  SetInt(prefkeys::kBoostPower, boostPowerCount);
  SetInt(prefkeys::kMegnetPower, MegnetPowerCount);
}

void Game::LoadGameSettings() {
  bestScore = GetInt(prefkeys::kBestScore, bestScore);
  boostPowerCount = GetInt(prefkeys::kBoostPower, boostPowerCount);
  MegnetPowerCount = GetInt(prefkeys::kMegnetPower, MegnetPowerCount);
}

void Game::Reset() {
  engine::PlayerPrefs::DeleteAll();
  bestScore = 0;
  SaveGameSettings();
}

void Game::OnLaunch() { LoadGameSettings(); }

void Game::ResetStatics() {
  gameState = GameState::None;
  bestScore = 0;
  totalCoin = 0;
  boostPowerCount = 0;
  MegnetPowerCount = 0;
  JetpackPowerCount = 0;
}

}  // namespace brisko
