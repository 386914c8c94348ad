// A diagnostic: writes the four world-space corners of its object's rectangle to the log
// when it first becomes active, to check where a layout puts an ad's frame.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class NewBehaviourScript : public engine::Behaviour {
  ENGINE_COMPONENT(NewBehaviourScript)
 public:
  void Start() override;
};

}  // namespace brisko
