// Animation trigger: when the camera passes this marker, its obstacle's animation plays
// (a marker placed before the obstacle starts it while the obstacle is still ahead).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/track/ObstacleAnimation.h"

namespace brisko {

class PlayObstacleAnimation : public engine::Behaviour {
  ENGINE_COMPONENT(PlayObstacleAnimation)
 public:
  engine::Ref<engine::GameObject> obstacleObject;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Animation> animation;
  std::string stateName;

  void OnEnable() override;
  void CheckForCameraPosition();
  void PlayAnim();

 private:
  bool played_ = false;  // since the camera last passed the marker
};

}  // namespace brisko
