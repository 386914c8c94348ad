// Keyboard and gamepad for the main menu: up and down move a focus mark over the buttons
// of the panel on top, left and right step its carousel, Enter (or Space, or the pad's A)
// presses the focused button and Escape goes back one panel. The mark appears with the
// first key, so a player who only taps never sees it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace brisko {

class MainMenuScreen;

class MenuKeys : public engine::Behaviour {
  ENGINE_COMPONENT(MenuKeys)
 public:
  // Each button's focus mark is its child of the button's name with this ending.
  static constexpr const char* kFocusSuffix = "Focus";

  engine::Ref<MainMenuScreen> menu;

  void Start() override;
  void Update() override;

  // The button the keys would press now; null before the first key.
  engine::Button* focused() const { return focused_.get(); }

 private:
  // The active, interactable buttons of the top panel in the order they are laid out.
  void CollectButtons(engine::GameObject* panel);
  void MoveFocus(int by);
  void Focus(engine::Button* button);

  bool ready_ = false;
  engine::Ref<engine::GameObject> panel_;
  engine::Ref<engine::Button> focused_;
  engine::Ref<engine::GameObject> mark_;
  std::vector<engine::Button*> buttons_;
  // The focused button's mark name, built in place so that moving the focus never allocates.
  std::string markName_;
};

}  // namespace brisko
