// Removes its own object three seconds after it first becomes active.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class DestroySnowBall : public engine::Behaviour {
  ENGINE_COMPONENT(DestroySnowBall)
 public:
  void Start() override;
};

}  // namespace brisko
