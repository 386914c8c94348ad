#include "game/core/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "game/core/AnimationNames.h"
#include "game/core/Game.h"
#include "game/core/LogMarkers.h"
#include "game/core/ObjectPoolingManager.h"
#include "game/core/PrefKeys.h"
#include "game/core/Require.h"
#include "game/core/SceneObjectNames.h"
#include "game/core/SoundFxManager.h"
#include "game/screens/FirstRunHints.h"
#include "game/screens/GamePlayGUI.h"

namespace brisko {

ENGINE_DEFINE_METHODS(GameManager, engine::Component, ENGINE_OP(GameManager, StartGame),
                      ENGINE_OP(GameManager, GameIsOver))

void GameManager::Awake() { instance = this; }

void GameManager::Start() {
  currentCharacterNumber = engine::PlayerPrefs::GetInt(prefkeys::kCurrentCharacter, 0);
  const int known = static_cast<int>(std::min(characters.size(), coinObjects.size()));
  if (known == 0) {
    engine::Debug::LogError("GameManager has no characters to run with");
    Game::gameState = GameState::Start;
    return;
  }
  if (currentCharacterNumber < 0 || currentCharacterNumber >= known) {
    // A store from another build, or edited by hand: run with the first character rather
    // than fail to start.
    engine::Debug::LogError("stored character " + std::to_string(currentCharacterNumber) +
                            " is not in this scene's list; using character 0");
    currentCharacterNumber = 0;
  }
  characters[currentCharacterNumber]->SetActive(true);
  player = characters[currentCharacterNumber];
  if (Require(*this, ObjectPoolingManager::instance && ObjectPoolingManager::instance->coinPool, "coin pool"))
    ObjectPoolingManager::instance->coinPool->SetTemplate(coinObjects[currentCharacterNumber]);
  Game::gameState = GameState::Start;

  cameraSound_ = FindOnObject<engine::AudioSource>(*this, names::kMainCamera);
  gameOverSound_ = FindOnObject<engine::AudioSource>(*this, names::kGameOverSound);
  runnerSound_ = player->GetComponent<engine::AudioSource>();
  model_ = FindOnObject<engine::Animator>(*this, names::kModel);
  music_ = SoundFxManager::instance ? SoundFxManager::instance->gameMusic.get() : nullptr;
  Note(*this, cameraSound_, "sound on \"Main Camera\"");
  Note(*this, gameOverSound_, "sound on \"Game Over Sound\"");
  Note(*this, runnerSound_, "sound on the runner");
  Note(*this, model_, "state machine on \"Model\"");
  Note(*this, music_, "game music");
}

void GameManager::StartGame() {
  engine::Debug::Log(logmarkers::kRunStarted);
  if (Game::gameState == GameState::Playing) return;
  Game::gameState = GameState::Playing;
  GamePlayGUI::instance->OnGameStart();
}

void GameManager::GameIsOver() {
  if (Game::gameState == GameState::GameOver) return;
  if (cameraSound_) cameraSound_->SetMute(true);
  if (runnerSound_) runnerSound_->Play();
  if (gameOverSound_) gameOverSound_->Play();
  engine::Handheld::Vibrate();
  if (model_) model_->SetBool(params::kDead, true);
  startDeathLerp = true;
  if (music_) music_->Stop();
  Game::gameState = GameState::GameOver;
  GamePlayGUI& gui = *GamePlayGUI::instance;
  // The runner has moved since the display last read it this frame; the record is the
  // distance the popup will show.
  gui.RefreshScore();
  Game::bestScore = std::max(gui.score, Game::bestScore);
  {
    // The whole run is booked now, in one commit: a pause, a quit or a kill before the
    // popup cannot lose the run's coins.
    auto save = engine::PlayerPrefs::BeginTransaction();
    Game::SaveGameSettings();
    gui.CreditRun();
    if (FirstRunHints::instance) FirstRunHints::instance->OnRunEnded();
    save.Commit();
  }
  gui.CheckSaving();
  gui.Invoke(&GamePlayGUI::ShowGameOverPopup, 1.0f);
}

void GameManager::Update() {
  if (!startDeathLerp) return;
  // The body settles to rest: a blend from y towards 0.4 - y, so it comes to 0.2 from
  // above or below.
  engine::Transform& t = player->transform();
  engine::Vec3 p = t.position();
  float k = engine::mathf::Clamp01(engine::Time::deltaTime() * damping);
  p.y = p.y + ((0.4f - p.y) - p.y) * k;
  t.SetPosition(p);
}

}  // namespace brisko
