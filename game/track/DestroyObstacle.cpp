#include "game/track/DestroyObstacle.h"

#include "engine/core/GameObject.h"
#include "game/track/CameraWatch.h"

namespace brisko {

ENGINE_DEFINE_METHODS(DestroyObstacle, engine::Component, ENGINE_OP(DestroyObstacle, CheckForCameraPosition))

// Set up on every activation: a pooled obstacle watches afresh each time it is reused.
void DestroyObstacle::OnEnable() { InvokeRepeating(&DestroyObstacle::CheckForCameraPosition, 1, 1); }

void DestroyObstacle::CheckForCameraPosition() {
  if (BehindCamera(*this)) {
    if (engine::GameObject* p = gameObject()->parent()) p->SetActive(false);
  }
}

}  // namespace brisko
