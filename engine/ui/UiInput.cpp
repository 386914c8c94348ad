#include "engine/ui/UiInput.h"

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {

// Which button a press began on and which one the pointer rests on, per world.
class UiPointerState : public WorldSystem {
 public:
  explicit UiPointerState(World&) {}
  Ref<Button> pressed;
  Ref<Button> hovered;
  std::vector<Canvas*> canvases;
};

Button* ButtonOf(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent()) {
    if (Button* b = o->GetComponent<Button>()) return b;
    if (o->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

GameObject* Raycast(World& world, Vec2 pixel, std::vector<Canvas*>& scratch) {
  GameObject* top = nullptr;
  ui::ForEachUiObject(world, Canvas::screenSize, scratch, [&](GameObject& o, const RectTransform::Rect& r, float) {
    if (!r.Contains(pixel)) return;
    const Image* image = o.GetComponent<Image>();
    if ((image && image->raycastTarget) || o.GetComponent<Button>()) top = &o;
  });
  return top;
}

void Show(Button* b, bool hovered, bool pressed) {
  if (b && (b->isHovered() != hovered || b->isHeldDown() != pressed)) b->SetPointerState(hovered, pressed);
}

}  // namespace

GameObject* UiRaycast(World& world, Vec2 pixel) {
  return Raycast(world, pixel, world.GetOrCreateSystem<UiPointerState>().canvases);
}

bool UiPointer(World& world, bool wentDown, bool cameUp, bool held, Vec2 pixel) {
  UiPointerState& st = world.GetOrCreateSystem<UiPointerState>();
  GameObject* hit = Raycast(world, pixel, st.canvases);
  Button* under = ButtonOf(hit);
  // A disabled button still takes the pointer (nothing beneath it gets the press).
  if (under && !under->interactable) under = nullptr;

  Button* oldPressed = st.pressed.get();
  Button* oldHovered = st.hovered.get();
  bool startedPress = wentDown && under;
  if (wentDown) st.pressed = under;
  Button* pressed = st.pressed.get();
  if (pressed && (!pressed->interactable || !pressed->gameObject()->activeInHierarchy())) pressed = nullptr;

  Button* click = nullptr;
  if (cameUp || (!held && !wentDown)) {
    if (cameUp && pressed && pressed == under) click = pressed;
    pressed = nullptr;
  }
  st.pressed = pressed;
  // While a press is under way only its own button reacts to the pointer.
  Button* hovered = pressed ? (under == pressed ? pressed : nullptr) : under;
  st.hovered = hovered;

  if (oldPressed != pressed && oldPressed != hovered) Show(oldPressed, false, false);
  if (oldHovered != pressed && oldHovered != hovered) Show(oldHovered, false, false);
  if (pressed) Show(pressed, hovered == pressed, true);
  if (hovered && hovered != pressed) Show(hovered, true, false);

  bool taken = hit != nullptr || pressed != nullptr || startedPress || click != nullptr;
  if (click) click->Press();
  return taken;
}

bool UiPointer(World& world, const InputState& input) {
  return UiPointer(world, input.pointerWentDown, input.pointerCameUp, input.pointerHeld, input.pointerPosition);
}

}  // namespace engine
