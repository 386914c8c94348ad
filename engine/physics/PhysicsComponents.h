// Colliders and the character controller as scene components, and the world's physics
// system that keeps them in the broad phase, moves characters and reports trigger
// contacts once per entry, to both sides.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/math/Vec.h"
#include "engine/physics/CollisionFlags.h"

namespace engine {

class PhysicsSystem;

// An axis-aligned box in the object's space (rotation is ignored: track objects stand
// straight), solid or trigger; what a contact means is read from the object's tag.
class Collider : public Component {
  ENGINE_COMPONENT(Collider)
 public:
  bool isTrigger = false;
  Vec3 center{};       // local offset, scaled with the object
  Vec3 size{1, 1, 1};  // local size, scaled with the object
  // Sweep the movement between frames when looking for trigger contacts, so a fast mover
  // cannot jump over a coin. Teleports of swept colliders are swept too.
  bool continuous = false;

  void OnEnable() override;
  void OnDisable() override;

  // World-space bounds now.
  Vec3 WorldMin() const;
  Vec3 WorldMax() const;
  // Both at once; remembered until the object or a parent moves.
  void WorldBounds(Vec3& min, Vec3& max) const;
  uint32_t physicsId() const { return id_; }

  // Kind of shape for the solver: 0 box, 1 ramp.
  virtual uint8_t ShapeKindCode() const { return 0; }
  virtual float RampLow() const { return 0; }

 protected:
  friend class PhysicsSystem;
  uint32_t id_ = 0;
  mutable uint64_t boundsStamp_ = 0;
  mutable Vec3 boundsMin_{}, boundsMax_{};
  mutable Vec3 boundsCenter_{}, boundsSize_{};
};

using BoxCollider = Collider;

// A box whose top rises along +z from `lowHeight` (above the box's bottom, in world
// units) at its near end to the full height at its far end: a slanted train.
class RampCollider : public Collider {
  ENGINE_COMPONENT(RampCollider)
 public:
  float lowHeight = 0;
  uint8_t ShapeKindCode() const override { return 1; }
  float RampLow() const override { return lowHeight; }
};

// An upright box moved only through Move: it slides along solids, climbs ramps and small
// steps, and knows whether the last move was stopped from below.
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

struct RaycastHit {
  Collider* collider = nullptr;
  float distance = 0;
  Vec3 point{};
};

namespace Physics {
// Nearest collider hit by the ray within `maxDistance`.
std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool includeTriggers = true);
}  // namespace Physics

}  // namespace engine
