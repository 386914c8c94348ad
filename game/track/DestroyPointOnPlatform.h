// The recycle marker on a platform: once behind the camera, its platform goes to the front.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Template.h"
#include "engine/math/Vec.h"

namespace brisko {

class DestroyPointOnPlatform : public engine::Behaviour {
  ENGINE_COMPONENT(DestroyPointOnPlatform)
 public:
  void Start() override;
  void CheckForCameraPosition();
};

}  // namespace brisko
