#include "game/track/CameraWatch.h"

#include "game/core/SceneObjects.h"
#include "game/core/SceneObjectNames.h"

namespace brisko {

float MainCameraZ() {
  static NamedObject camera(names::kMainCamera);
  return camera.get()->transform().position().z;
}

}  // namespace brisko
