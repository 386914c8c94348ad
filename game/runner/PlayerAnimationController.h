// Plays the runner's run clip on its own object: the plain run or the magnet run.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace brisko {

class PlayerAnimationController : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerAnimationController)
 public:
  static inline engine::Ref<PlayerAnimationController> instance;

  void Awake() override { instance = this; }

  void PlayRunAnimation();
  void OnMagnetDisable();
};

}  // namespace brisko
