// The daily prompt to enter the phone maker's game centre: its button shows at most once a
// calendar day, until the player has gone in through it that day.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace brisko {

class VivoScript : public engine::Behaviour {
  ENGINE_COMPONENT(VivoScript)
 public:
  // Scene.
  engine::Ref<engine::GameObject> gamecenterLayer;  // the game-centre dialog
  engine::Ref<engine::GameObject> btn1;             // the daily prompt button
  engine::Ref<engine::GameObject> btn2;             // hidden together with btn1

  void Start() override;

  // Buttons.
  void clickbtn();
  void open();
  // The dialog's close button: hides `gamecenterLayer`.
  void close();

 private:
  // What the ad manager runs once the host says the player went in.
  void OnEntered();
};

}  // namespace brisko
