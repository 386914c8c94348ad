// Keeps a still camera's sideways view on tall screens: the vertical view widens as the
// screen narrows, so what the camera frames on a 9:16 phone stays whole, at the same size,
// on a 9:21 one (the menu's turntable and map).
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace brisko {

class KeepViewWidth : public engine::Behaviour {
  ENGINE_COMPONENT(KeepViewWidth)
 public:
  // The least tangent of half the horizontal view; 0 keeps the camera's own field of view.
  float minHalfWidthTan = 0;

  void Start() override;
  void LateUpdate() override;

 private:
  engine::Camera* camera_ = nullptr;
  float baseFov_ = 0;
};

}  // namespace brisko
