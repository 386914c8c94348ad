/*
 * Routes the pointer to interface buttons and decides which input edges the game still sees.
 * BeforeFrame passes the frame's pointer state to Route, which finds the top target through
 * Raycast, climbs to its Button, updates the stored press and hover and fires the click on
 * release. Raycast walks the list that Canvases sorts in place. BeforeFrame then uses Route's
 * answer and hasPress_ to clear the edges of a press that started on the interface.
 */
#include "engine/ui/InterfacePass.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {

// Lets a hit on a child image count for the button above it. The canvas test follows the button
// test, so a button on the canvas object itself is found, but none further up.
Button* ButtonOf(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent()) {
    if (Button* b = o->GetComponent<Button>()) return b;
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

// Calls SetPointerState just on a change, so Route can repeat the same state every frame.
void Show(Button* b, bool hovered, bool pressed) {
  if (b && (b->isHovered() != hovered || b->isHeldDown() != pressed)) b->SetPointerState(hovered, pressed);
}

}  // namespace

InterfacePass::InterfacePass(World& world) : world_(world) { canvases_.reserve(16); }

InterfacePass* InterfacePass::Of(World& world) { return world.FindSystem<InterfacePass>(); }

void InterfacePass::Register(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void InterfacePass::Unregister(Canvas& canvas) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

const std::vector<Canvas*>& InterfacePass::Canvases() {
  auto before = [this](const Canvas* x, const Canvas* y) {
    if (x->sortingOrder != y->sortingOrder) return x->sortingOrder < y->sortingOrder;
    return world_.HierarchyBefore(*x->gameObject(), *y->gameObject());
  };
  // Insertion sort: stable, and nearly free on the already sorted list of most frames.
  for (size_t i = 1; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    size_t j = i;
    for (; j > 0 && before(c, canvases_[j - 1]); --j) canvases_[j] = canvases_[j - 1];
    canvases_[j] = c;
  }
  return canvases_;
}

GameObject* InterfacePass::Raycast(Vec2 pixel) {
  GameObject* top = nullptr;
  // Each match overwrites the one before, so a topmost result depends on the walk visiting objects
  // in drawing order.
  ui::ForEachUiObject(Canvases(), world_.input().screenSize, [&](GameObject& o, const RectTransform::Rect& r, float) {
    if (!r.Contains(pixel)) return;
    const Image* image = o.GetComponent<Image>();
    if ((image && image->raycastTarget) || o.GetComponent<Button>()) top = &o;
  });
  return top;
}

bool InterfacePass::Route(bool wentDown, bool cameUp, bool held, Vec2 pixel) {
  GameObject* hit = Raycast(pixel);
  Button* under = ButtonOf(hit);
  // A disabled button still takes the pointer (nothing beneath it gets the press).
  if (under && !under->interactable) under = nullptr;

  Button* oldPressed = pressed_.get();
  Button* oldHovered = hovered_.get();
  bool startedPress = wentDown && under;
  // A press that lands on no enabled button stores null and so drops an earlier one. When down and
  // up share a frame, the button is stored here and clicked below.
  if (wentDown) pressed_ = under;
  Button* pressed = pressed_.get();
  if (pressed && (!pressed->interactable || !pressed->gameObject()->activeInHierarchy())) pressed = nullptr;

  Button* click = nullptr;
  // The second case is a press that ended without an up edge: it is dropped with no click.
  if (cameUp || (!held && !wentDown)) {
    if (cameUp && pressed && pressed == under) click = pressed;
    pressed = nullptr;
  }
  pressed_ = pressed;
  // While a press is under way only its own button reacts to the pointer.
  Button* hovered = pressed ? (under == pressed ? pressed : nullptr) : under;
  hovered_ = hovered;

  // Buttons that lost their role are reset first. Those that keep one get their final state below,
  // so no button flickers through a reset.
  if (oldPressed != pressed && oldPressed != hovered) Show(oldPressed, false, false);
  if (oldHovered != pressed && oldHovered != hovered) Show(oldHovered, false, false);
  if (pressed) Show(pressed, hovered == pressed, true);
  if (hovered && hovered != pressed) Show(hovered, true, false);

  bool taken = hit != nullptr || pressed != nullptr || startedPress || click != nullptr;
  // Comes last, with the new state stored and `taken` settled, so the result does not depend on
  // what the click's code changes.
  if (click) click->Press();
  return taken;
}

void InterfacePass::BeforeFrame(World& world) {
  InputState& in = world.input();
  if (!in.pointerWentDown && !in.pointerCameUp && !in.pointerMoved && !in.pointerHeld && !hasPress_) return;
  const bool taken = Route(in.pointerWentDown, in.pointerCameUp, in.pointerHeld, in.pointerPosition);
  if (taken && in.pointerWentDown) hasPress_ = true;
  // Route has still updated hover, but the edges of a press begun elsewhere are left for the game.
  if (!hasPress_) return;
  // The interface's press ends with its release, or without one when the pointer is no
  // longer held (the window lost focus mid-press).
  if (in.pointerCameUp || (!in.pointerHeld && !in.pointerWentDown)) hasPress_ = false;
  if (taken) in.pointerWentDown = false;
  // Cleared even when the pointer comes up off the interface, because the press itself began on
  // it.
  in.pointerCameUp = false;
}

}  // namespace engine
