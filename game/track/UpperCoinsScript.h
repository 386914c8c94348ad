// The jetpack coin trail: a raised line of coins laid ahead of the runner, one per frame,
// changing lane every ten coins.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace brisko {

class UpperCoinsScript : public engine::Behaviour {
  ENGINE_COMPONENT(UpperCoinsScript)
 public:
  static inline engine::Ref<UpperCoinsScript> instance;

  void Awake() override { instance = this; }

  // The sequence that lays the trail; the caller runs it on its own component.
  engine::Sequence CreateJetpackCoins();
  // The x of the lane the trail moves to from x `pos`.
  float getCoinXPos(float pos);
};

}  // namespace brisko
