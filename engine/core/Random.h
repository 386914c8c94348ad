// The one seedable source of randomness: with the same seed, the same draws in the same
// order give the same track.
#pragma once

#include <cstdint>

#include "engine/math/Vec.h"

namespace engine {

class RandomService {
 public:
  explicit RandomService(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);

  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range
  // is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform number in [0, 1], both ends included.
  float Value();
  // Uniform point inside the unit sphere.
  Vec3 InsideUnitSphere();
  uint64_t Draws() const { return draws_; }

 private:
  uint32_t Next();
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
  uint64_t draws_ = 0;
};

}  // namespace engine
