// What a character's move was stopped by, as bits: the solver reports them and the
// character controller hands them on unchanged.
#pragma once

#include <cstdint>

namespace engine {

enum CollisionFlags : uint8_t { CollidedNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

}  // namespace engine
