#include "game/screens/GamePlayGUI.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/Format.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/core/GameSpeed.h"
#include "game/core/LogMarkers.h"
#include "game/core/PrefKeys.h"
#include "game/core/Require.h"
#include "game/core/SceneObjectNames.h"
#include "game/lang/LanguageManager.h"
#include "game/runner/PlayerScript.h"
#include "game/screens/ResumeCountdown.h"

namespace brisko {

ENGINE_DEFINE_METHODS(GamePlayGUI, engine::Component, ENGINE_OP(GamePlayGUI, OnGameStart),
                      ENGINE_OP(GamePlayGUI, OnCoinCollected), ENGINE_OP(GamePlayGUI, ShowGameOverPopup),
                      ENGINE_OP(GamePlayGUI, PauseGame), ENGINE_OP(GamePlayGUI, RestartButtonClicked),
                      ENGINE_OP(GamePlayGUI, MainMenuButtonClicked))

using engine::PlayerPrefs::GetInt;
using engine::PlayerPrefs::SetInt;

void GamePlayGUI::Start() {
  highscore = GetInt(prefkeys::kHighscore, 0);
  bestDistanceBefore = Game::bestScore;
  speed_ = GameSpeed::instance;
  tapSound_ = FindOnObject<engine::AudioSource>(*this, names::kButtonTapSound);
  ready_ = Require(*this, speed_, "game speed") && Require(*this, PlayerScript::instance, "runner") &&
           Require(*this, scoreText && coinText, "score and coin texts");
  if (!ready_) return;
  Note(*this, tapSound_, "sound on \"Button Tap Sound\"");
  speed_->StartAtNormalSpeed();
  scoreText->text = "0";
  coinText->text = "0";
  CheckSaving();
}

namespace {
// What the player is told when the store cannot keep what the game writes; null when all
// is well. A full disk is the one trouble the player can mend, so it is named.
const char* SaveNoticeText(bool writable, engine::PrefStore::Fault fault) {
  using Fault = engine::PrefStore::Fault;
  switch (fault) {
    case Fault::DiskFull: return "Disk full: progress cannot be saved";
    case Fault::InUse: return "The game is open twice: progress cannot be saved";
    case Fault::None: return writable ? nullptr : "Progress cannot be saved";
    default: return "Progress cannot be saved";
  }
}
constexpr float kSaveNoticeSeconds = 4;
}  // namespace

void GamePlayGUI::CheckSaving() {
  const char* text = SaveNoticeText(engine::PlayerPrefs::IsWritable(), engine::PlayerPrefs::LastFault());
  if (!text || !saveNotice || text == noticeShown_) return;
  noticeShown_ = text;
  saveNotice->text = LanguageManager::Translate(text);
  saveNotice->gameObject()->SetActive(true);
  StartCoroutine(HideSaveNotice(++noticeShows_));
}

engine::Sequence GamePlayGUI::HideSaveNotice(int show) {
  // Real time: the notice goes also while the run is paused.
  co_await engine::WaitForSecondsRealtime(kSaveNoticeSeconds);
  if (show == noticeShows_) saveNotice->gameObject()->SetActive(false);
}

void GamePlayGUI::Update() {
  if (!ready_) return;
  RefreshScore();
  speed_->OnDistanceScore(score);
  // Escape, a pad's Start and the phone's back key: pause, and on the pause panel resume.
  if (engine::Input::GetKeyDown(engine::Key::Escape)) PauseGame();
}

void GamePlayGUI::RefreshScore() {
  if (!ready_) return;
  float z = PlayerScript::instance->transform().position().z - 2;
  score = std::max(0, static_cast<int>(std::trunc(z)));
  if (score != shownScore_) {
    scoreText->text = std::to_string(score);
    shownScore_ = score;
  }
}

void GamePlayGUI::OnApplicationFocus(bool hasFocus) {
  if (!ready_ || hasFocus || Game::gameState != GameState::Playing) return;
  // Looking away during the resume count goes back to the pause panel.
  const ResumeCountdown* count = ResumeCountdown::instance.get();
  if (speed_->paused() && !(count && count->counting())) return;
  PauseGame();
}

void GamePlayGUI::OnGameStart() {
  scoreText->gameObject()->SetActive(true);
  tapToStart->SetActive(false);
  tapToStart1->SetActive(false);
}

void GamePlayGUI::OnCoinCollected() {
  coinsCollected = engine::PrefStore::SaturatingAdd(coinsCollected, 1);
  coinText->text = std::to_string(coinsCollected);
  // The record compared against is the one loaded at the start of the scene: the text
  // shows once, at the coin that first beats it. A record at the limit cannot be beaten.
  if (highscore != 0 && highscore < std::numeric_limits<int>::max() && coinsCollected == highscore + 1)
    StartCoroutine(ShowHighscoreText());
}

engine::Sequence GamePlayGUI::ShowHighscoreText() {
  highscoreText->SetActive(true);
  co_await engine::WaitForSeconds(3);
  highscoreText->SetActive(false);
}

void GamePlayGUI::CreditRun() {
  if (coinsCollected > highscore) {
    highscore = coinsCollected;
    SetInt(prefkeys::kHighscore, highscore);
  }
  engine::PlayerPrefs::AddInt(prefkeys::kTotalCoins, coinsCollected);
}

void GamePlayGUI::ShowGameOverPopup() {
  if (pse) pse->scoreToSubmit = coinsCollected;
  pauseButton->SetActive(false);
  int character = GameManager::instance->currentCharacterNumber;
  if (character >= 0 && character < static_cast<int>(background.size()) && background[character])
    background[character]->SetActive(true);
  PausePanel->SetActive(false);
  gameOverScreenPrefab->SetActive(true);
}

void GamePlayGUI::PauseGame() {
  // Once the run is over its coins are booked and the popup is coming: a pause there
  // would only offer a Restart or Menu over the popup.
  if (Game::gameState == GameState::GameOver) return;
  if (tapSound_) tapSound_->Play();
  if (!ready_) return;
  if (speed_->paused()) {
    // A resume counts down before the run moves; a pause during the count is a pause
    // again, back on the panel, and the next resume counts from the top.
    ResumeCountdown* count = ResumeCountdown::instance.get();
    if (count && count->counting()) {
      count->Stop();
      PausePanel->SetActive(true);
      return;
    }
    PausePanel->SetActive(false);
    if (count)
      count->Begin();
    else
      speed_->Resume();
    return;
  }
  if (GetInt(prefkeys::kShowAds, 1) == 1) engine::Debug::Log(logmarkers::kShowAdMob);
  PausePanel->SetActive(true);
  speed_->Pause();
}

bool GamePlayGUI::isPaused() const { return speed_ && speed_->paused(); }

void GamePlayGUI::RestartButtonClicked() {
  engine::Debug::Log(logmarkers::kRestart);
  if (tapSound_) tapSound_->Play();
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
}

void GamePlayGUI::MainMenuButtonClicked() { engine::SceneManager::LoadScene(std::string_view(names::kMainMenuScene)); }

}  // namespace brisko
