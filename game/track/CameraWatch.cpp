#include "game/track/CameraWatch.h"

#include "game/core/SceneObjects.h"

namespace brisko {

float MainCameraZ() {
  static NamedObject camera("Main Camera");
  return camera.get()->transform().position().z;
}

}  // namespace brisko
