// Keeps its own object through every later scene load.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class DoNotDistroy : public engine::Behaviour {
  ENGINE_COMPONENT(DoNotDistroy)
 public:
  void Start() override;
};

}  // namespace brisko
