/*
 * isPowerOnScreen is the gate: while it is set requests are ignored, and ReleasePowerUp clears it.
 * A request that gets through picks a lane and a template at random, then places the pickup at
 * that lane's x with the caller's y and z.
 */
#include "game/track/PowerUpGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameManager.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(PowerUpGenerator, engine::Component)

void PowerUpGenerator::GenerateRandomPower(engine::Vec3 position) {
  if (isPowerOnScreen) return;
  isPowerOnScreen = true;
  // The lane is drawn before the kind.
  int lane = engine::Random::Range(0, 3);
  float x = GameManager::instance->lanePositions[lane];
  int k = engine::Random::Range(0, static_cast<int>(powerUps.size()));
  if (powerUps.empty() || !powerUps[k]) {
    engine::Debug::LogError("PowerUpGenerator has no power-up templates");
    return;
  }
  world().Instantiate(*powerUps[k], {x, position.y, position.z}, engine::Quat::Identity(), nullptr);
}

}  // namespace brisko
