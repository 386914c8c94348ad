/*
 * A once-a-second check waits until the camera has passed the marker, then clears the generator's
 * flag and destroys the pickup.
 */
#include "game/track/DestroyPowerUp.h"

#include "engine/core/World.h"
#include "game/track/CameraWatch.h"
#include "game/track/PowerUpGenerator.h"

namespace brisko {

ENGINE_DEFINE_METHODS(DestroyPowerUp, engine::Component, ENGINE_OP(DestroyPowerUp, CheckForCameraPosition))

void DestroyPowerUp::Start() { InvokeRepeating(&DestroyPowerUp::CheckForCameraPosition, 1, 1); }

void DestroyPowerUp::CheckForCameraPosition() {
  if (!BehindCamera(*this)) return;
  PowerUpGenerator::instance->ReleasePowerUp();
  // The marker normally sits under the pickup's root; without a parent, its own object goes.
  engine::Object::Destroy(gameObject()->parent() ? gameObject()->parent() : gameObject());
}

}  // namespace brisko
