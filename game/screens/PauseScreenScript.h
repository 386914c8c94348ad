// The tweened pause screen: slides in and out and forwards resume, restart and back to
// the menu to the run's display.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "engine/ui/Text.h"

namespace brisko {

class PauseScreenScript : public engine::Behaviour {
  ENGINE_COMPONENT(PauseScreenScript)
 public:
  static inline engine::Ref<PauseScreenScript> instance;
  static constexpr float kMoveSeconds = 0.8f;

  void Start() override;
  void BringItForward();
  void SendItBack();
  void ResumeButtonClicked();
  void RestartButtonClicked();
  void MainMenuButtonClicked();
  void DestroyPauseScreen();
};

}  // namespace brisko
