// The more-games button: there only in the Chinese region, when the host has a more-games
// page and the build is not an application of its own. It decides once, when it first
// becomes active.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class MoreScript : public engine::Behaviour {
  ENGINE_COMPONENT(MoreScript)
 public:
  void Start() override;
  // Button.
  void clickMore();
};

}  // namespace brisko
