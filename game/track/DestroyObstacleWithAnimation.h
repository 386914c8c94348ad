// Retirement marker that first plays its obstacle's animation backwards for a second.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/track/ObstacleAnimation.h"

namespace brisko {

class DestroyObstacleWithAnimation : public engine::Behaviour {
  ENGINE_COMPONENT(DestroyObstacleWithAnimation)
 public:
  engine::Ref<engine::GameObject> obstacleObject;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Animation> animation;
  std::string stateName;

  void OnEnable() override;
  void CheckForCameraPosition();
  void PlayReverseAnimtion();
  void DeactivateObject();
};

}  // namespace brisko
