#include "engine/core/Random.h"

namespace engine {

// PCG32 (XSH RR): small, fast, and the same sequence on every platform, unlike the
// standard library's distributions.
void RandomService::Seed(uint64_t seed) {
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  Next();
  state_ += 0x853c49e6748fea9bULL ^ seed;
  Next();
  draws_ = 0;
}

uint32_t RandomService::Next() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int RandomService::Range(int minInclusive, int maxExclusive) {
  ++draws_;
  if (maxExclusive <= minInclusive) return minInclusive;
  auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-and-reject: unbiased without a division in the common case.
  uint64_t m = static_cast<uint64_t>(Next()) * span;
  auto low = static_cast<uint32_t>(m);
  if (low < span) {
    uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(Next()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

float RandomService::Value() {
  ++draws_;
  // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come up.
  return static_cast<float>(Next() >> 8) * (1.0f / 16777215.0f);
}

Vec3 RandomService::InsideUnitSphere() {
  ++draws_;
  for (;;) {
    auto coord = [this] { return static_cast<float>(Next() >> 8) * (2.0f / 16777215.0f) - 1.0f; };
    Vec3 p{coord(), coord(), coord()};
    if (p.SqrLength() <= 1.0f) return p;
  }
}

}  // namespace engine
