// Asks for an interstitial each time its object opens (a popup, a panel), once enough
// openings have been counted by every such widget together.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class showinertad : public engine::Behaviour {
  ENGINE_COMPONENT(showinertad)
 public:
  static constexpr float kDefaultDelay = 0.5f;
  // A first opening of type 2 or 3 waits this long and is not counted.
  static constexpr float kFirstOpeningDelay = 3.5f;

  // Openings counted by all these widgets together (not those of InertEnable).
  static inline int intime = 0;

  bool isdelay = true;
  float incd = kDefaultDelay;
  // With isdelay: the timed widget asks `incd` seconds of real time later, whatever the count.
  bool istime = false;
  int type = 1;

  void OnEnable() override;
  // Asks for the interstitial once the shared count has reached the ad manager's start count.
  void CheckInsert();

  static void ResetStatics() { intime = 0; }
};

}  // namespace brisko
