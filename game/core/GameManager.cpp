#include "game/core/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/PlayerPrefs.h"
#include "game/core/Game.h"
#include "game/core/ObjectPoolingManager.h"
#include "game/core/PrefKeys.h"
#include "game/core/SceneObjects.h"
#include "game/screens/GamePlayGUI.h"

namespace brisko {

ENGINE_DEFINE_METHODS(GameManager, engine::Component, ENGINE_OP(GameManager, StartGame),
                      ENGINE_OP(GameManager, GameIsOver))
ENGINE_DEFINE_NO_METHODS(SoundFxManager, engine::Component)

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
  ObjectPoolingManager::instance->coinPool->SetTemplate(coinObjects[currentCharacterNumber]);
  Game::gameState = GameState::Start;
}

void GameManager::StartGame() {
  engine::Debug::Log("star========");
  if (Game::gameState == GameState::Playing) return;
  Game::gameState = GameState::Playing;
  GamePlayGUI::instance->OnGameStart();
}

void GameManager::GameIsOver() {
  if (Game::gameState == GameState::GameOver) return;
  Tolerant("game over: camera sound", [] { NamedObject("Main Camera").Get<engine::AudioSource>().SetMute(true); });
  Tolerant("game over: runner sound", [this] {
    if (auto* s = player->GetComponent<engine::AudioSource>()) s->Play();
    else throw engine::MissingReference("the runner has no sound source");
  });
  Tolerant("game over: sound", [] { NamedObject("Game Over Sound").Get<engine::AudioSource>().Play(); });
  engine::Handheld::Vibrate();
  Tolerant("game over: model", [] { NamedObject("Model").Get<engine::Animator>().SetBool("Dead", true); });
  startDeathLerp = true;
  Tolerant("game over: music", [] { SoundFxManager::instance->gameMusic->Stop(); });
  Game::gameState = GameState::GameOver;
  Game::bestScore = std::max(GamePlayGUI::instance->score, Game::bestScore);
  Game::SaveGameSettings();
  GamePlayGUI::instance->Invoke(&GamePlayGUI::ShowGameOverPopup, 1.0f);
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
