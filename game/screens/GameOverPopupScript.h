// The game-over popup: shows the run's coins, distance and the coin record, and offers
// restart and the way back to the menu.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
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

  void Awake() override { instance = this; }
  void Start() override;
  void RestartButtonClicked();
  void MainMenuButtonClicked();

 private:
  engine::Vec3 displayPosition{};  // kept with the field list scenes are written against; nothing reads it
};

}  // namespace brisko
