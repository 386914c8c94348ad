// The privacy-policy button: there only in the Chinese region, decided once, when it first
// becomes active.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class YszcScripte : public engine::Behaviour {
  ENGINE_COMPONENT(YszcScripte)
 public:
  void Start() override;
  // Button.
  void clickMore();
};

}  // namespace brisko
