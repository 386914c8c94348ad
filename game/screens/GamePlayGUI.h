// The run's display: distance score and coin count, the start hints, the new-record
// text, the speed-ups at fixed scores, the pause panel, and the bookkeeping and popup at
// the end of a run.
#pragma once

#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/gameservice/Leaderboard.h"
#include "engine/ui/Text.h"

namespace brisko {

class GameSpeed;

class GamePlayGUI : public engine::Behaviour {
  ENGINE_COMPONENT(GamePlayGUI)
 public:
  static inline engine::Ref<GamePlayGUI> instance;

  int score = 0;
  int coinsCollected = 0;
  engine::Ref<engine::GameObject> gameOverScreenPrefab;
  // pausePrefab, ScorePanel, CoinsPanel, PauseScore, BriskoAnim and Player are kept with
  // the field list scenes are written against; no operation of the display reads them.
  engine::Ref<engine::GameObject> pausePrefab;
  engine::Ref<engine::GameObject> pauseButton;
  engine::Ref<engine::GameObject> ScorePanel, CoinsPanel;
  engine::Ref<engine::GameObject> PausePanel;
  engine::Ref<engine::GameObject> PauseScore, BriskoAnim, Player;
  std::vector<engine::Ref<engine::GameObject>> background;
  engine::Ref<engine::TextMesh> scoreText;
  engine::Ref<engine::TextMesh> coinText;
  engine::Ref<engine::GameObject> tapToStart, tapToStart1;
  engine::Ref<engine::GameObject> highscoreText;
  int highscore = 0;
  // The best distance as the scene started, before this run could raise it.
  int bestDistanceBefore = 0;
  engine::Ref<engine::Leaderboard> pse;
  // A short notice, shown when the store cannot keep the player's progress.
  engine::Ref<engine::Text> saveNotice;

  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;
  // A run the player looks away from pauses; only the player's press resumes it.
  void OnApplicationFocus(bool hasFocus) override;

  // Reads the distance score from where the runner is now.
  void RefreshScore();
  // Books the run's coins into "TotalCoins" and a beaten coin record into "Highscore".
  void CreditRun();

  void OnGameStart();
  void OnCoinCollected();
  void ShowGameOverPopup();
  void PauseGame();
  void RestartButtonClicked();
  void MainMenuButtonClicked();
  engine::Sequence ShowHighscoreText();
  // Shows the save notice when progress cannot be saved, once for each kind of trouble:
  // at the start of the scene and after the run's bookkeeping.
  void CheckSaving();

  bool isPaused() const;

 private:
  bool ready_ = false;
  int shownScore_ = -1;
  engine::Ref<GameSpeed> speed_;
  engine::AudioSource* tapSound_ = nullptr;
  const char* noticeShown_ = nullptr;
  int noticeShows_ = 0;
  engine::Sequence HideSaveNotice(int show);
};

}  // namespace brisko
