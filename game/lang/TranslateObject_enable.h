// Translates its object's subtree every time the object becomes active: for a text that
// code rewrites in English while it is hidden.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class TranslateObject_enable : public engine::Behaviour {
  ENGINE_COMPONENT(TranslateObject_enable)
 public:
  void OnEnable() override { changetext(); }
  void changetext();
};

}  // namespace brisko
