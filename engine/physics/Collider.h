// An axis-aligned box in the object's space (rotation is ignored: track objects stand
// straight), solid or trigger; what a contact means is read from the object's tag.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class PhysicsSystem;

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

}  // namespace engine
