#include "engine/platform/PlatformInput.h"

#include <SDL.h>

#include <cmath>

namespace engine {

namespace {

// Scancodes, not key symbols: the keys are picked for where they sit on the keyboard
// (WASD as a cross), which a different layout must not move.
bool KeyOf(SDL_Scancode code, Key& key) {
  switch (code) {
    case SDL_SCANCODE_LEFT: key = Key::Left; return true;
    case SDL_SCANCODE_RIGHT: key = Key::Right; return true;
    case SDL_SCANCODE_UP: key = Key::Up; return true;
    case SDL_SCANCODE_DOWN: key = Key::Down; return true;
    case SDL_SCANCODE_A: key = Key::A; return true;
    case SDL_SCANCODE_D: key = Key::D; return true;
    case SDL_SCANCODE_W: key = Key::W; return true;
    case SDL_SCANCODE_S: key = Key::S; return true;
    case SDL_SCANCODE_K: key = Key::K; return true;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: key = Key::Escape; return true;  // a phone's back key
    case SDL_SCANCODE_SPACE: key = Key::Space; return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: key = Key::Return; return true;
    case SDL_SCANCODE_F11: key = Key::F11; return true;
    default: return false;
  }
}

bool ButtonKey(uint8_t button, Key& key) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key = Key::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key = Key::Right; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: key = Key::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key = Key::Down; return true;
    case SDL_CONTROLLER_BUTTON_A: key = Key::Up; return true;  // jump; also confirms, below
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START: key = Key::Escape; return true;
    default: return false;
  }
}

// The new pushed direction of one stick axis, given the old one.
int AxisDirection(int old, float v) {
  const float a = std::fabs(v);
  const int sign = v < 0 ? -1 : 1;
  if (a >= PlatformInput::kStickPush) return sign;
  if (old != 0 && old == sign && a >= PlatformInput::kStickRelease) return old;
  return 0;
}

}  // namespace

void PlatformInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  if (windowWidth > 0 && windowHeight > 0) {
    windowW_ = windowWidth;
    windowH_ = windowHeight;
  }
  if (drawableWidth > 0 && drawableHeight > 0) {
    drawableW_ = drawableWidth;
    drawableH_ = drawableHeight;
  }
}

// The centre of the window pixel under the cursor, in drawable pixels from the bottom left.
Vec2 PlatformInput::MousePixel(int x, int y) const {
  const float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
  const float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
  return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(drawableH_) - (static_cast<float>(y) + 0.5f) * sy};
}

Vec2 PlatformInput::FingerPixel(float x, float y) const {
  return {x * static_cast<float>(drawableW_), (1.0f - y) * static_cast<float>(drawableH_)};
}

void PlatformInput::Press(InputState* input, Key key) {
  if (input) input->PressKey(key);
}

void PlatformInput::PointerDown(InputState* input, Vec2 at) {
  if (!input) return;
  input->pointerWentDown = true;
  input->pointerHeld = true;
  input->pointerPosition = at;
}

void PlatformInput::PointerUp(InputState* input, Vec2 at) {
  if (!input) return;
  input->pointerCameUp = true;
  input->pointerHeld = false;
  input->pointerPosition = at;
}

PlatformAction PlatformInput::Focus(bool focused, InputState* input) {
  if (focused == focused_) return {};
  focused_ = focused;
  if (!focused) {
    // The button or finger may come up where the window cannot see it; holding on would
    // leave the game with a press that never ends. No "came up" edge: that would read as
    // the end of a swipe or a tap.
    fingerDown_ = false;
    if (input) input->pointerHeld = false;
    for (Stick& s : sticks_) s.x = s.y = 0;
  }
  return {focused ? PlatformAction::Kind::FocusGained : PlatformAction::Kind::FocusLost, -1};
}

PlatformInput::Stick& PlatformInput::StickOf(int32_t instance) {
  for (Stick& s : sticks_)
    if (s.instance == instance) return s;
  sticks_.push_back({instance, 0, 0});
  return sticks_.back();
}

PlatformAction PlatformInput::Handle(const SDL_Event& e, InputState* input) {
  using Kind = PlatformAction::Kind;
  switch (e.type) {
    case SDL_QUIT: return {Kind::Quit, -1};

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return {Kind::Quit, -1};
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: return Focus(false, input);
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: return Focus(true, input);
        default: return {};
      }
    // A phone sends these instead of window focus when the app is switched away from.
    case SDL_APP_WILLENTERBACKGROUND: return Focus(false, input);
    case SDL_APP_DIDENTERFOREGROUND: return Focus(true, input);

    case SDL_KEYDOWN: {
      if (e.key.repeat) return {};
      Key key;
      if (!KeyOf(e.key.keysym.scancode, key)) return {};
      Press(input, key);
      return key == Key::F11 ? PlatformAction{Kind::ToggleFullscreen, -1} : PlatformAction{};
    }

    // SDL also reports each touch as a mouse; the finger events below already carry it.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        PointerDown(input, MousePixel(e.button.x, e.button.y));
      return {};
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        PointerUp(input, MousePixel(e.button.x, e.button.y));
      return {};
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && input && !fingerDown_) {
        input->pointerPosition = MousePixel(e.motion.x, e.motion.y);
        input->pointerMoved = true;
      }
      return {};

    // ...and some systems report the mouse as a finger too; the mouse events carry that.
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return {};
      if (fingerDown_) return {};  // only the first finger down is the pointer
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      PointerDown(input, FingerPixel(e.tfinger.x, e.tfinger.y));
      return {};
    case SDL_FINGERMOTION:
      if (fingerDown_ && e.tfinger.fingerId == finger_ && input) {
        input->pointerPosition = FingerPixel(e.tfinger.x, e.tfinger.y);
        input->pointerMoved = true;
      }
      return {};
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) return {};
      fingerDown_ = false;
      PointerUp(input, FingerPixel(e.tfinger.x, e.tfinger.y));
      return {};

    case SDL_CONTROLLERBUTTONDOWN: {
      Key key;
      if (ButtonKey(e.cbutton.button, key)) Press(input, key);
      // A jumps in a run and presses the focused button in a menu: each screen reads its key.
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) Press(input, Key::Return);
      return {};
    }
    case SDL_CONTROLLERAXISMOTION: {
      const uint8_t axis = e.caxis.axis;
      if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return {};
      const float v = static_cast<float>(e.caxis.value) / 32767.0f;
      Stick& stick = StickOf(e.caxis.which);
      int& dir = axis == SDL_CONTROLLER_AXIS_LEFTX ? stick.x : stick.y;
      const int now = AxisDirection(dir, v);
      if (now != dir && now != 0) {
        // SDL's y axis points down.
        if (axis == SDL_CONTROLLER_AXIS_LEFTX)
          Press(input, now < 0 ? Key::Left : Key::Right);
        else
          Press(input, now < 0 ? Key::Up : Key::Down);
      }
      dir = now;
      return {};
    }
    case SDL_CONTROLLERDEVICEADDED: return {Kind::ControllerAdded, e.cdevice.which};
    case SDL_CONTROLLERDEVICEREMOVED:
      for (size_t i = 0; i < sticks_.size(); ++i)
        if (sticks_[i].instance == e.cdevice.which) {
          sticks_.erase(sticks_.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      return {Kind::ControllerRemoved, e.cdevice.which};

    default: return {};
  }
}

}  // namespace engine
