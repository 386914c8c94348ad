/*
 * Each frame adds a random offset of up to shakeAmount while the shared shake timer is above zero;
 * a value of 0.5 at decreaseFactor 1 lasts about half a second.
 */
#include "game/runner/CameraEffects.h"

#include "game/runner/PlayerScript.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(CameraEffects, engine::Component)

void CameraEffects::Update() {
  originalPos = transform().position();
  if (shake > 0) {
    transform().SetLocalPosition(originalPos + engine::Random::insideUnitSphere() * shakeAmount);
    shake -= engine::Time::deltaTime() * decreaseFactor;
  } else {
    shake = 0;
    transform().SetLocalPosition(originalPos);
  }
}

}  // namespace brisko
