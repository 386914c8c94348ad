/*
 * Once a second the marker tests whether the camera has passed it and, if so, hands its parent to
 * PlatformManager. The check keeps running, because a moved platform gets passed again.
 */
#include "game/track/DestroyPointOnPlatform.h"

#include "game/track/CameraWatch.h"
#include "game/track/PlatformManager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(DestroyPointOnPlatform, engine::Component,
                      ENGINE_OP(DestroyPointOnPlatform, CheckForCameraPosition))

void DestroyPointOnPlatform::Start() { InvokeRepeating(&DestroyPointOnPlatform::CheckForCameraPosition, 1, 1); }

void DestroyPointOnPlatform::CheckForCameraPosition() {
  if (BehindCamera(*this)) PlatformManager::instance->RePosition(gameObject()->parent());
}

}  // namespace brisko
