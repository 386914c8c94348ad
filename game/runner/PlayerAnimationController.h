// Plays the runner's run clip on its own object: the plain run or the magnet run.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animation;
}  // namespace engine

namespace brisko {

class PlayerAnimationController : public engine::Behaviour {
  ENGINE_COMPONENT(PlayerAnimationController)
 public:
  static inline engine::Ref<PlayerAnimationController> instance;

  void Awake() override;
  void Start() override;

  void PlayRunAnimation();
  void OnMagnetDisable();

 private:
  bool ready_ = false;
  engine::Animation* clips_ = nullptr;
};

}  // namespace brisko
