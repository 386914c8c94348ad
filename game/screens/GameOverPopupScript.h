// The game-over popup: shows the run's coins, distance, the coin record and the best
// distance (marked when this run set it), tells when the score went to the leaderboard,
// and offers restart and the way back to the menu.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/gameservice/Leaderboard.h"
#include "engine/math/Vec.h"
#include "engine/ui/Text.h"

namespace brisko {

class GameOverPopupScript : public engine::Behaviour {
  ENGINE_COMPONENT(GameOverPopupScript)
 public:
  static inline engine::Ref<GameOverPopupScript> instance;

  engine::Ref<engine::TextMesh> scoreText;  // kept with the field list scenes are written against; nothing reads it
  engine::Ref<engine::Text> coinsScore;
  engine::Ref<engine::Text> distanceScore;
  engine::Ref<engine::Text> highscore;
  engine::Ref<engine::Text> bestDistance;
  engine::Ref<engine::GameObject> newBestMark;  // shown when the run beat the stored best
  engine::Ref<engine::Leaderboard> leaderboard;
  engine::Ref<engine::Text> submittedNotice;  // "Score N sent to the leaderboard"

  void Awake() override { instance = this; }
  // Filled the moment the display shows the popup, so that its first drawn frame already
  // holds the run's numbers (a Start would come a frame late, after a frame of zeros).
  void OnEnable() override;
  void Update() override;
  void RestartButtonClicked();
  void MainMenuButtonClicked();

 private:
  bool filled_ = false;
  int submissionsShown_ = 0;
  engine::Vec3 displayPosition{};  // kept with the field list scenes are written against; nothing reads it
};

}  // namespace brisko
