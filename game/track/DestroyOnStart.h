// Removes its own object as soon as the object is created.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class DestroyOnStart : public engine::Behaviour {
  ENGINE_COMPONENT(DestroyOnStart)
 public:
  void Awake() override;
};

}  // namespace brisko
