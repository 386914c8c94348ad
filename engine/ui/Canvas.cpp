/*
 * Works out how many screen pixels one canvas unit covers, and registers the canvas with the
 * world's InterfacePass while it is enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/InterfacePass.h"

namespace engine {

ENGINE_DEFINE_NO_METHODS(Canvas, Component)

float Canvas::ScaleFactorFor(Vec2 screen, Vec2 reference, float match, ScreenMatchMode mode) {
  // Written as a negated test so that NaN sizes, like zero or negative ones, give scale 1 and
  // never reach the divisions or logarithms.
  if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1;
  float rw = screen.x / reference.x, rh = screen.y / reference.y;
  switch (mode) {
    case ScreenMatchMode::Expand: return std::min(rw, rh);
    case ScreenMatchMode::Shrink: return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  float t = std::clamp(match, 0.0f, 1.0f);
  // With ratios 2 and 1 and a match of 0.5, this gives 2^0.5, about 1.41.
  return std::exp2(std::log2(rw) * (1 - t) + std::log2(rh) * t);
}

float Canvas::ScaleFactorFor(Vec2 screen) const {
  return ScaleFactorFor(screen, referenceResolution, matchWidthOrHeight, screenMatchMode);
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(world().input().screenSize); }

void Canvas::OnEnable() { world().GetOrCreateSystem<InterfacePass>().Register(*this); }

void Canvas::OnDisable() {
  if (InterfacePass* pass = InterfacePass::Of(world())) pass->Unregister(*this);
}

}  // namespace engine
