/*
 * While rotate is set, each FixedUpdate turns the object by speed about z.
 */
#include "game/track/RotationScript.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(RotationScript, engine::Component)

void RotationScript::FixedUpdate() {
  if (rotate) transform().Rotate({0, 0, speed});
}

}  // namespace brisko
