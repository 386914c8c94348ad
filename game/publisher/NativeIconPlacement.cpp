#include "game/publisher/NativeIconPlacement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "game/publisher/myadmanager.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(NativeIconPlacement, engine::Component)

NativeIconPlacement::Place NativeIconPlacement::For(engine::Vec2 screen) const {
  if (screen.x <= 0 || screen.y <= 0) return {x, y, s};
  const float k = std::min(screen.x / kReferenceScreen.x, screen.y / kReferenceScreen.y);
  const float left =
      fromRight ? screen.x - (kReferenceScreen.x - static_cast<float>(x)) * k : static_cast<float>(x) * k;
  const float top =
      fromBottom ? screen.y - (kReferenceScreen.y - static_cast<float>(y)) * k : static_cast<float>(y) * k;
  return {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
          static_cast<int>(std::lround(static_cast<float>(s) * k))};
}

void NativeIconPlacement::Awake() { Apply(); }

// Every frame, so a turned phone or a resized page has the icon in its corner at the
// next time it is asked for.
void NativeIconPlacement::Update() { Apply(); }

void NativeIconPlacement::Apply() {
  myadmanager* timed = GetComponent<myadmanager>();
  if (!timed) return;
  const Place p = For(world().input().screenSize);
  timed->x = p.x;
  timed->y = p.y;
  timed->s = p.s;
}

}  // namespace brisko
