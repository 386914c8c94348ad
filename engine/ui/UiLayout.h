// Inside the interface layer: the walk over canvases in drawing order that both the draw
// list and pointer routing use (so what is hit is what is seen), and nine-slice geometry.
#pragma once

#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"

namespace engine::ui {

template <typename F>
void VisitUiTree(GameObject& o, const RectTransform::Rect& rect, float scale, F& visit) {
  visit(o, rect);
  for (GameObject* child : o.children()) {
    // A nested canvas is drawn on its own, in its sorting order.
    if (!child->activeInHierarchy() || child->GetComponent<Canvas>()) continue;
    const RectTransform* rt = child->GetComponent<RectTransform>();
    VisitUiTree(*child, rt ? rt->RectIn(rect, scale) : rect, scale, visit);
  }
}

// Calls visit(GameObject&, const RectTransform::Rect& screenPixels, float scaleFactor)
// for every active object of `canvases` (in drawing order, see InterfacePass::Canvases),
// in the order they are drawn.
template <typename F>
void ForEachUiObject(const std::vector<Canvas*>& canvases, Vec2 screen, F&& visit) {
  for (Canvas* canvas : canvases) {
    float scale = canvas->ScaleFactorFor(screen);
    auto withScale = [&](GameObject& o, const RectTransform::Rect& r) { visit(o, r, scale); };
    VisitUiTree(*canvas->gameObject(), RectTransform::Rect{0, 0, screen.x, screen.y}, scale, withScale);
  }
}

// Where a sprite sits on its page: (u0, v0) at the sprite's bottom-left corner.
struct SpriteUv {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Appends up to nine quads covering `dest`: corners keep their size (`border` texels, left,
// bottom, right, top, times `screenPerTexel`), edges stretch one way, the middle both. A
// rectangle too small for its borders shrinks them in proportion; empty pieces are left
// out.
void AppendSlicedQuads(const RectTransform::Rect& dest, const SpriteUv& uv, int spriteWidth, int spriteHeight,
                       const std::array<int, 4>& border, float screenPerTexel, Color color, int texture,
                       std::vector<UiQuad>& out);

}  // namespace engine::ui
