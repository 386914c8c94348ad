// Hands the track's curve amount to the shared track material, in the first map's scene.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class SetShaderOffsets : public engine::Behaviour {
  ENGINE_COMPONENT(SetShaderOffsets)
 public:
  void Start() override;
};

// Removes its own object as soon as the object is created.
class DestroyOnStart : public engine::Behaviour {
  ENGINE_COMPONENT(DestroyOnStart)
 public:
  void Awake() override;
};

// Keeps its own object through every later scene load.
class DoNotDistroy : public engine::Behaviour {
  ENGINE_COMPONENT(DoNotDistroy)
 public:
  void Start() override;
};

// Removes its own object three seconds after it first becomes active.
class DestroySnowBall : public engine::Behaviour {
  ENGINE_COMPONENT(DestroySnowBall)
 public:
  void Start() override;
};

}  // namespace brisko
