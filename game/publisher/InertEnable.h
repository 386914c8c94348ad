// Asks for an interstitial each time its object opens, once enough openings of these
// widgets have been counted; its count is its own, apart from showinertad's.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class InertEnable : public engine::Behaviour {
  ENGINE_COMPONENT(InertEnable)
 public:
  static constexpr float kDelay = 0.01f;

  static inline int intime = 0;

  bool isdelay = false;

  void OnEnable() override;
  void CheckInsert();

  static void ResetStatics() { intime = 0; }
};

}  // namespace brisko
