/*
 * Turns anchors, pivot, offset and size into screen pixels. FrameOf climbs to the nearest canvas
 * or the root, then applies RectIn for each RectTransform on the way back down; ScreenRect adds
 * the object's own step, and the corner and size queries build on that. Nothing is cached, so a
 * changed field shows in the next call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_DEFINE_NO_METHODS(RectTransform, Component)

RectTransform::Rect RectTransform::RectIn(const Rect& parent, float s) const {
  // Anchors follow the parent's size, while sizeDelta and anchoredPosition are canvas units times
  // `s`. With parent x 0 and width 1000, anchors and pivot 0.5, sizeDelta 100, position 10 and s
  // 2, the width is 200 and the pivot lies at 520, so x is 420.
  float ax0 = parent.x + parent.width * anchorMin.x, ax1 = parent.x + parent.width * anchorMax.x;
  float ay0 = parent.y + parent.height * anchorMin.y, ay1 = parent.y + parent.height * anchorMax.y;
  Rect r;
  r.width = (ax1 - ax0) + sizeDelta.x * s;
  r.height = (ay1 - ay0) + sizeDelta.y * s;
  float pivotX = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x * s;
  float pivotY = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y * s;
  r.x = pivotX - r.width * pivot.x;
  r.y = pivotY - r.height * pivot.y;
  return r;
}

namespace {

struct Frame {
  RectTransform::Rect rect;
  float scale;
};

// The rectangle an object's children are laid out in. The chain stops at a canvas (the
// whole screen); an object outside any canvas is laid out on the screen at scale 1.
Frame FrameOf(const GameObject* o, Vec2 screen) {
  if (!o) return {{0, 0, screen.x, screen.y}, 1};
  // Tested before RectTransform, so a canvas's own RectTransform has no effect on the layout.
  if (const Canvas* c = o->GetComponent<Canvas>()) return {{0, 0, screen.x, screen.y}, c->ScaleFactorFor(screen)};
  Frame parent = FrameOf(o->parent(), screen);
  // An object without a RectTransform hands its parent's rectangle on unchanged.
  if (const RectTransform* rt = o->GetComponent<RectTransform>()) parent.rect = rt->RectIn(parent.rect, parent.scale);
  return parent;
}

}  // namespace

RectTransform::Rect RectTransform::ScreenRect() const {
  const GameObject* o = gameObject();
  const Vec2 screen = world().input().screenSize;
  if (o->GetComponent<Canvas>()) return FrameOf(o, screen).rect;
  Frame parent = FrameOf(o->parent(), screen);
  return RectIn(parent.rect, parent.scale);
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  Rect r = ScreenRect();
  return {Vec3{r.x, r.y, 0}, Vec3{r.x, r.y + r.height, 0}, Vec3{r.x + r.width, r.y + r.height, 0},
          Vec3{r.x + r.width, r.y, 0}};
}

Vec2 RectTransform::rectSize() const {
  const GameObject* o = gameObject();
  float s = FrameOf(o->GetComponent<Canvas>() ? o : o->parent(), world().input().screenSize).scale;
  Rect r = ScreenRect();
  return {r.width / s, r.height / s};
}

void RectTransform::Place(Vec2 anchorAndPivot, Vec2 position, Vec2 size) {
  anchorMin = anchorMax = pivot = anchorAndPivot;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::Stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {};
  // Twice the inset, as the centred pivot splits the loss between both sides: inset 10 at scale 2
  // in a parent 1000 wide gives width 960, starting 20 in.
  sizeDelta = {-2 * inset, -2 * inset};
}

}  // namespace engine
