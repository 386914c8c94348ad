#include "game/track/CameraWatch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/core/Require.h"
#include "game/core/SceneObjectNames.h"

namespace brisko {

bool BehindCamera(engine::Component& marker) {
  // Hundreds of markers ask every second; the camera is looked up again only when the one
  // remembered has gone (a new scene) or is switched off.
  static engine::Ref<engine::GameObject> camera;
  if (!camera || !camera->activeInHierarchy()) camera = marker.world().Find(names::kMainCamera);
  if (!Require(marker, camera, "main camera to watch")) {
    marker.CancelInvoke();
    return false;
  }
  return marker.transform().position().z < camera->transform().position().z;
}

}  // namespace brisko
