#include "game/publisher/NativeIconPlacement.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "game/publisher/myadmanager.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(NativeIconPlacement, engine::Component)

NativeIconPlacement::Place NativeIconPlacement::For(engine::Vec2 screen) const {
  if (screen.x <= 0 || screen.y <= 0) return {x, y, s};
  const float k = engine::Canvas::ScaleFactorFor(screen, kReferenceScreen, 0, engine::ScreenMatchMode::Expand);
  const float left =
      fromRight ? screen.x - (kReferenceScreen.x - static_cast<float>(x)) * k : static_cast<float>(x) * k;
  const float top =
      fromBottom ? screen.y - (kReferenceScreen.y - static_cast<float>(y)) * k : static_cast<float>(y) * k;
  return {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
          static_cast<int>(std::lround(static_cast<float>(s) * k))};
}

void NativeIconPlacement::Awake() {
  timed_ = GetComponent<myadmanager>();
  Apply();
}

// Every frame, so a turned phone or a resized page has the icon in its corner at the
// next time it is asked for.
void NativeIconPlacement::Update() { Apply(); }

void NativeIconPlacement::Apply() {
  if (!timed_) return;
  const Place p = For(world().input().screenSize);
  timed_->x = p.x;
  timed_->y = p.y;
  timed_->s = p.s;
}

}  // namespace brisko
