#include "game/core/Game.h"

#include "engine/core/PlayerPrefs.h"
#include "game/core/GameSettings.h"
#include "game/core/PrefKeys.h"
#include "game/publisher/InertEnable.h"
#include "game/publisher/Native_Selfad.h"
#include "game/publisher/myadmanager.h"
#include "game/publisher/showinertad.h"

namespace brisko {

using engine::PlayerPrefs::GetInt;
using engine::PlayerPrefs::SetInt;

void Game::SaveGameSettings() {
  auto save = engine::PlayerPrefs::BeginTransaction();
  SetInt(prefkeys::kBestScore, bestScore);
  SetInt(prefkeys::kBoostPower, boostPowerCount);
  SetInt(prefkeys::kMegnetPower, MegnetPowerCount);
  save.Commit();
}

void Game::LoadGameSettings() {
  bestScore = GetInt(prefkeys::kBestScore, bestScore);
  boostPowerCount = GetInt(prefkeys::kBoostPower, boostPowerCount);
  MegnetPowerCount = GetInt(prefkeys::kMegnetPower, MegnetPowerCount);
}

void Game::Reset() {
  // The clearing and the written-back counts land together: a kill in between would
  // otherwise leave an empty store.
  auto save = engine::PlayerPrefs::BeginTransaction();
  engine::PlayerPrefs::DeleteAll();
  bestScore = 0;
  // The power counts are still in memory, so they return to the emptied store beside the zero best
  // score.
  SaveGameSettings();
  save.Commit();
}

void Game::OnLaunch() {
  LoadGameSettings();
  // The player's sound switches hold in whichever scene the launch opens.
  GameSettings::Apply();
}

void Game::ResetStatics() {
  gameState = GameState::None;
  bestScore = 0;
  totalCoin = 0;
  boostPowerCount = 0;
  MegnetPowerCount = 0;
  JetpackPowerCount = 0;
  // The ad widgets' counts and registry live for the process too.
  Native_Selfad::ResetStatics();
  showinertad::ResetStatics();
  InertEnable::ResetStatics();
  myadmanager::ResetStatics();
}

}  // namespace brisko
