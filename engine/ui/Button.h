// An interface button: a press calls the operations bound to it by name, while the button
// is active and interactable.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Button : public Component {
  ENGINE_COMPONENT(Button)
 public:
  struct Binding {
    Ref<Component> target;
    std::string method;
    std::optional<std::string> text;
  };

  bool interactable = true;
  std::vector<Binding> onClick;

  void AddListener(Component* target, std::string method, std::optional<std::string> text = {});
  // Runs the bindings in order. Returns false (logged) when the button cannot be pressed.
  bool Press();

 private:
  void PressByName() { Press(); }
};

}  // namespace engine
