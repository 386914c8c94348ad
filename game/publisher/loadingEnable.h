// A loading cover that takes itself away 2 seconds after it first shows; shown again
// later, it stays until something else hides it.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class loadingEnable : public engine::Behaviour {
  ENGINE_COMPONENT(loadingEnable)
 public:
  static constexpr float kCoverSeconds = 2;

  void Start() override;
  void HideCover();
};

}  // namespace brisko
