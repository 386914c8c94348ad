/*
 * Projects a world object onto the screen, measures its depth below the top in canvas units, and
 * lowers an interface row when that depth requires it.
 */
#include "game/screens/ClearBelow.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace brisko {

std::optional<float> DepthBelowTop(const engine::GameObject& object, const engine::RectTransform& rect) {
  const engine::Canvas* canvas = nullptr;
  for (const engine::GameObject* o = rect.gameObject(); o && !canvas; o = o->parent())
    canvas = o->GetComponent<engine::Canvas>();
  const engine::Camera* camera = engine::Camera::mainOf(rect.world());
  const engine::Vec2 screen = rect.world().input().screenSize;
  if (!canvas || !camera || screen.y <= 0) return std::nullopt;
  const float scale = canvas->ScaleFactor();
  const engine::Vec3 at = camera->WorldToScreenPoint(object.transform().position(), screen);
  if (at.z <= 0 || scale <= 0) return std::nullopt;
  // Screen y is measured from the bottom: height 1920, a point at 1440 and scale 2 give a depth of
  // 240.
  return (screen.y - at.y) / scale;
}

float ClearBelowY(float authoredY, const engine::GameObject* object, float gap, const engine::RectTransform& rect) {
  if (!object) return authoredY;
  const std::optional<float> depth = DepthBelowTop(*object, rect);
  // Lower means more negative: authored -100, depth 240 and gap 20 give -260.
  return depth ? std::min(authoredY, -(*depth + gap)) : authoredY;
}

}  // namespace brisko
