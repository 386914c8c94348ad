// Translates its object's subtree once, when it first becomes active.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class TranslateObject : public engine::Behaviour {
  ENGINE_COMPONENT(TranslateObject)
 public:
  void Start() override;
};

}  // namespace brisko
