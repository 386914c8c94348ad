// Plays its own object's animation each time the object becomes active.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/track/ObstacleAnimation.h"

namespace brisko {

class PlayAnimationScript : public engine::Behaviour {
  ENGINE_COMPONENT(PlayAnimationScript)
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Animation> animation;
  std::string stateName;

  void OnEnable() override;
};

}  // namespace brisko
