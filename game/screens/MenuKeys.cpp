#include "game/screens/MenuKeys.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "game/core/Require.h"
#include "game/screens/MainMenuScreen.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(MenuKeys, engine::Component)

using engine::Key;
using engine::Input::GetKeyDown;

void MenuKeys::Start() {
  ready_ = Require(*this, menu, "main menu");
  // Room for the biggest panel, so moving the focus never allocates.
  buttons_.reserve(16);
  markName_.reserve(64);
}

void MenuKeys::Update() {
  if (!ready_) return;
  bool up = GetKeyDown(Key::Up) || GetKeyDown(Key::W);
  bool down = GetKeyDown(Key::Down) || GetKeyDown(Key::S);
  bool left = GetKeyDown(Key::Left) || GetKeyDown(Key::A);
  bool right = GetKeyDown(Key::Right) || GetKeyDown(Key::D);
  const bool press = GetKeyDown(Key::Return) || GetKeyDown(Key::Space);
  const bool back = GetKeyDown(Key::Escape);
  if (!(up || down || left || right || press || back)) return;
  // Keys wait for the interface, as taps do, while the loading cover is up.
  if (menu->canvasUI && !menu->canvasUI->activeInHierarchy()) return;

  engine::GameObject* top = menu->TopPanel();
  // A pad's A comes as Up and Return together: in the menu it confirms.
  if (press) up = down = left = right = false;
  if (back) {
    menu->Back();
  } else if ((left || right) && top == menu->charSelectPanel.get()) {
    right ? menu->NextCharacter() : menu->PreviousCharacter();
  } else if ((left || right) && top == menu->mapSelectPanel.get()) {
    right ? menu->NextMap() : menu->PreviousMap();
  } else if (up || down || left || right) {
    if (top != panel_.get() || !focused_ || !focused_->gameObject()->activeInHierarchy()) {
      panel_ = top;
      Focus(nullptr);
      MoveFocus(0);
    } else {
      MoveFocus(up || left ? -1 : 1);
    }
    return;
  } else if (press) {
    // A first Enter presses the panel's first button: Play, confirm, buy.
    if (top != panel_.get() || !focused_ || !focused_->gameObject()->activeInHierarchy() || !focused_->interactable) {
      panel_ = top;
      Focus(nullptr);
      MoveFocus(0);
    }
    if (engine::Button* b = focused_.get()) b->Press();
  }
  // The press or step may have changed the panels or which buttons can be pressed.
  if (menu->TopPanel() != panel_.get()) {
    Focus(nullptr);
    panel_ = nullptr;
  } else if (focused_ && (!focused_->interactable || !focused_->gameObject()->activeInHierarchy())) {
    MoveFocus(0);
  }
}

void MenuKeys::CollectButtons(engine::GameObject* panel) {
  buttons_.clear();
  if (!panel) return;
  panel->GetComponentsInChildren(buttons_);
  buttons_.erase(std::remove_if(buttons_.begin(), buttons_.end(), [](engine::Button* b) { return !b->interactable; }),
                 buttons_.end());
}

void MenuKeys::MoveFocus(int by) {
  CollectButtons(panel_.get());
  if (buttons_.empty()) {
    Focus(nullptr);
    return;
  }
  auto at = std::find(buttons_.begin(), buttons_.end(), focused_.get());
  int index = at == buttons_.end() ? 0 : static_cast<int>(at - buttons_.begin()) + by;
  const int count = static_cast<int>(buttons_.size());
  index = ((index % count) + count) % count;
  Focus(buttons_[static_cast<size_t>(index)]);
}

void MenuKeys::Focus(engine::Button* button) {
  if (engine::Button* old = focused_.get()) old->SetPointerState(false, false);
  if (mark_) mark_->SetActive(false);
  focused_ = button;
  mark_ = nullptr;
  if (!button) return;
  button->SetPointerState(true, false);
  markName_.assign(button->gameObject()->name());
  markName_ += kFocusSuffix;
  if (engine::GameObject* mark = button->gameObject()->FindChild(markName_)) {
    mark->SetActive(true);
    mark_ = mark;
  }
}

}  // namespace brisko
