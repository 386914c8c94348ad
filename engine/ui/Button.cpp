#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_DEFINE_METHODS(Button, Component, ::engine::Op<&Button::PressByName>("Press"))

void Button::AddListener(Component* target, std::string method, std::optional<std::string> text) {
  onClick.push_back(Binding{target, std::move(method), std::move(text)});
}

bool Button::Press() {
  if (!gameObject()->activeInHierarchy() || !interactable) {
    Debug::LogError("button '" + gameObject()->name() + "' is not " +
                    (interactable ? "active" : "interactable") + "; the press is ignored");
    return false;
  }
  Ref<Component> self = this;
  for (size_t i = 0; i < onClick.size(); ++i) {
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

}  // namespace engine
