// Sets the menu's snowball decoration going when the scene starts: the menu's own start-up
// leaves that to the scene.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace brisko {

class MainMenuScreen;

class SnowBallStarter : public engine::Behaviour {
  ENGINE_COMPONENT(SnowBallStarter)
 public:
  engine::Ref<MainMenuScreen> menu;

  void Start() override;
};

}  // namespace brisko
