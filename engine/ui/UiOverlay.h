// Screens drawn over the interface that are not part of any world: the app's own views on
// top of the game (a host's ad screens), so that drawing them leaves the scene untouched.
#pragma once

#include <vector>

#include "engine/math/Vec.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class UiOverlay {
 public:
  virtual ~UiOverlay() = default;
  // Appends the overlay's quads for a target of `screen` pixels (origin bottom left, the
  // same space as UiQuad); they are drawn after the world's interface, in order. Called
  // for every frame drawn, screenshots included, so it must not allocate once warm.
  virtual void AppendQuads(Vec2 screen, std::vector<UiQuad>& out) = 0;
};

}  // namespace engine
