// An interface button: a press calls the operations bound to it by name, while the button
// is active and interactable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Image;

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

  // --- Looks --------------------------------------------------------------------------
  enum class State : uint8_t { Normal, Highlighted, Pressed, Disabled };

  // Sprite swap: the target image shows the sprite of the button's state. An empty name
  // falls back to normalSprite; an empty normalSprite leaves the image's sprite alone.
  std::string normalSprite, highlightedSprite, pressedSprite, disabledSprite;
  // The image that shows the state; null: the Image on the button's own object.
  Ref<Image> targetGraphic;

  void SetSprites(std::string_view normal, std::string_view highlighted, std::string_view pressed,
                  std::string_view disabled);
  State state() const;
  const std::string& StateSprite() const;
  // Puts the state's sprite on the target image (drawing and pointer routing call it, so
  // a change of `interactable` shows by the next drawn frame).
  void RefreshGraphic();

  // Pointer feedback from the interface's pointer routing.
  void SetPointerState(bool hovered, bool pressed);
  bool isHovered() const { return hovered_; }
  bool isHeldDown() const { return held_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void PressByName() { Press(); }
  bool hovered_ = false;
  bool held_ = false;
};

}  // namespace engine
