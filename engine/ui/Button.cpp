/*
 * Turns a press into calls by name on bound components, and keeps an image's sprite in step with
 * the button's state. Pointer changes arrive through SetPointerState, state() reduces them and
 * `interactable` to one look, and RefreshGraphic writes the matching sprite. Press does not look
 * at the pointer flags, so code can press a button that nothing hovers over.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_DEFINE_METHODS(Button, Component, ::engine::Op<&Button::PressByName>("Press"))

void Button::AddListener(Component* target, std::string method, std::optional<std::string> text) {
  onClick.push_back(Binding{target, std::move(method), std::move(text)});
}

bool Button::Press() {
  if (!gameObject()->activeInHierarchy() || !interactable) {
    Debug::LogError("button '" + gameObject()->name() + "' is not " + (interactable ? "active" : "interactable") +
                    "; the press is ignored");
    return false;
  }
  // A called method may destroy this button. The Ref is tested after each call, before the loop
  // reads onClick again.
  Ref<Component> self = this;
  for (size_t i = 0; i < onClick.size(); ++i) {
    // The copy and the index keep the loop valid when a called method adds listeners and the
    // vector reallocates; bindings appended that way run in this same press.
    Binding b = onClick[i];
    Component* target = b.target.get();
    if (!target) {
      Debug::LogError("button '" + gameObject()->name() + "': the target of " + b.method + " is gone");
      continue;
    }
    if (b.text)
      target->CallByName(b.method, *b.text);
    else
      target->CallByName(b.method);
    if (!self) break;  // the press destroyed the button
  }
  return true;
}

void Button::SetSprites(std::string_view normal, std::string_view highlighted, std::string_view pressed,
                        std::string_view disabled) {
  normalSprite = normal;
  highlightedSprite = highlighted;
  pressedSprite = pressed;
  disabledSprite = disabled;
  RefreshGraphic();
}

Button::State Button::state() const {
  if (!interactable) return State::Disabled;
  // A press dragged off the button reads as Normal, and as Pressed again once the pointer returns
  // still held.
  if (held_ && hovered_) return State::Pressed;
  if (hovered_ && !held_) return State::Highlighted;
  return State::Normal;
}

const std::string& Button::StateSprite() const {
  const std::string* s = &normalSprite;
  switch (state()) {
    case State::Highlighted: s = &highlightedSprite; break;
    case State::Pressed: s = &pressedSprite; break;
    case State::Disabled: s = &disabledSprite; break;
    case State::Normal: break;
  }
  return s->empty() ? normalSprite : *s;
}

void Button::RefreshGraphic() {
  Image* image = targetGraphic ? targetGraphic.get() : GetComponent<Image>();
  if (!image) return;
  const std::string& want = StateSprite();
  if (!want.empty() && image->sprite != want) image->sprite = want;
}

void Button::SetPointerState(bool hovered, bool pressed) {
  hovered_ = hovered;
  held_ = pressed;
  RefreshGraphic();
}

void Button::OnEnable() { RefreshGraphic(); }

// A button hidden mid-press (its panel closed) comes back in its resting state.
void Button::OnDisable() { SetPointerState(false, false); }

}  // namespace engine
