// A domestic-only object: shown in Chinese display only, with a loading cover shown over it
// once per app run, on the first such screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace brisko {

class guoneishow : public engine::Behaviour {
  ENGINE_COMPONENT(guoneishow)
 public:
  engine::Ref<engine::GameObject> loading;
  static inline bool hasshow = false;

  void Start() override;
};

}  // namespace brisko
