// The second input pass of frame step 1: a press that the interface left alone reaches the
// 3D object under it (OnMouseDown). A component that wants presses asks for the pass with
// WorldPressPass::Require when it wakes.
#pragma once

#include "engine/core/World.h"

namespace engine {

class WorldPressPass final : public WorldSystem {
 public:
  explicit WorldPressPass(World&) {}
  // Makes the world's pass if it has none yet.
  static void Require(World& world);

  InputPass inputPass() const override { return InputPass::WorldPresses; }
  void BeforeFrame(World& world) override;
};

}  // namespace engine
