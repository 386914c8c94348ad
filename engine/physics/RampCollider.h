// A box whose top rises along +z from `lowHeight` (above the box's bottom, in world
// units) at its near end to the full height at its far end: a slanted train.
#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

class RampCollider : public Collider {
  ENGINE_COMPONENT(RampCollider)
 public:
  float lowHeight = 0;
  uint8_t ShapeKindCode() const override { return 1; }
  float RampLow() const override { return lowHeight; }
};

}  // namespace engine
