// Hides its object when ads are off: the ad pieces a screen carries vanish with the ads.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class ADGGType : public engine::Behaviour {
  ENGINE_COMPONENT(ADGGType)
 public:
  static constexpr float kDelay = 0.01f;

  void OnEnable() override;
  void HideWhenAdsOff();
};

}  // namespace brisko
