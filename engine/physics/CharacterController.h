// An upright box moved only through Move: it slides along solids, climbs ramps and small
// steps, and knows whether the last move was stopped from below.
#pragma once

#include <cstdint>

#include "engine/math/Vec.h"
#include "engine/physics/Collider.h"

namespace engine {

class CharacterController : public Collider {
  ENGINE_COMPONENT(CharacterController)
 public:
  CharacterController() { continuous = true; }
  float stepOffset = 0.3f;
  float skinWidth = 0.01f;

  // Moves by `motion` (world units) with collision; returns what was hit.
  uint8_t Move(Vec3 motion);
  bool isGrounded() const { return grounded_; }
  uint8_t collisionFlags() const { return flags_; }
  Vec3 velocity() const { return velocity_; }

 private:
  bool grounded_ = false;
  uint8_t flags_ = 0;
  Vec3 velocity_{};
};

}  // namespace engine
