// Frame time, real time and the time scale of the current world.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 0.1f;

  float timeScale = 1.0f;
  float deltaTime = 0;          // game seconds of this frame (real x scale)
  float unscaledDeltaTime = 0;  // real seconds of this frame (clamped)
  double time = 0;              // game seconds since the world began
  double unscaledTime = 0;      // real seconds since the world began
  uint64_t frameCount = 0;
  double fixedAccumulator = 0;
};

namespace Time {
float deltaTime();
float unscaledDeltaTime();
float time();
float unscaledTime();
float realtimeSinceStartup();
float timeScale();
void SetTimeScale(float scale);
float fixedDeltaTime();
uint64_t frameCount();
}  // namespace Time

}  // namespace engine
