// Stands in for the main menu until it is built: a press (or Return/Space) starts the
// chosen map's run.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class MenuStub : public engine::Behaviour {
  ENGINE_COMPONENT(MenuStub)
 public:
  void Update() override;
  void Play();
};

}  // namespace brisko
