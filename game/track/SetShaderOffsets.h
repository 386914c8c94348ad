// Hands the track's curve amount to the shared track material, in the first map's scene.
#pragma once

#include "engine/core/Component.h"

namespace brisko {

class SetShaderOffsets : public engine::Behaviour {
  ENGINE_COMPONENT(SetShaderOffsets)
 public:
  void Start() override;
};

}  // namespace brisko
