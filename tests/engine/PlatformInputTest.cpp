/*
 * Feeds hand-built SDL events to PlatformInput::Handle and checks both of its results: the
 * InputState it fills and the kind of the PlatformAction it returns. Small builders make the
 * events, so no window or device is needed, and Pressed turns the key bits into text that the
 * tables can compare. State that must outlive an event, such as the pointer's finger, the stick's
 * push and the window's focus, sits in the PlatformInput. Tests about that state therefore send a
 * sequence to one object, while tests of plain mappings build a fresh one per case.
 * InputState::BeginFrame stands for the frame boundary between events.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/platform/PlatformInput.h"

namespace {

using engine::InputState;
using engine::Key;
using engine::PlatformAction;
using engine::PlatformInput;
using Kind = PlatformAction::Kind;

// The default `which` of 0 stands for a real mouse; passing SDL_TOUCH_MOUSEID instead makes the
// event the echo of a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Coordinates are shares of the window from 0 to 1, with y growing downwards, unlike the whole
// window units of MouseButton. The default touch id of 1 differs from SDL_MOUSE_TOUCHID, which
// marks a finger made up from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Only the scancode is filled and keysym.sym stays zero, so a handler that looked at the
// layout-dependent key code would find nothing here.
SDL_Event KeyDown(SDL_Scancode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat;
  return e;
}

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event Button(Uint8 button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = button;
  return e;
}

SDL_Event Axis(Uint8 axis, float share, SDL_JoystickID which = 0) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = axis;
  e.caxis.value = static_cast<Sint16>(share * 32767.0f);
  return e;
}

// Names are joined with single spaces in the order of the Key enum, not in the order of pressing,
// so an expected text with several keys must follow the enum. No key down gives an empty string.
std::string Pressed(const InputState& in) {
  std::string out;
  for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i)
    if (in.keysDown.test(i)) out += (out.empty() ? "" : " ") + std::string(engine::KeyName(static_cast<Key>(i)));
  return out;
}

}  // namespace

TEST(PlatformInputTest, MousePositionsAreDrawablePixelsFromTheBottomLeft) {
  struct Case {
    int windowW, windowH, drawableW, drawableH;
    int x, y;
    float wantX, wantY;
  };
  // Half a unit is added to reach the pixel's centre before scaling, and y is then flipped. In the
  // last row x is 270.5 * 2 = 541 and y is 1920 - 480.5 * 2 = 959.
  const Case cases[] = {
      {540, 960, 540, 960, 0, 0, 0.5f, 959.5f},      // top-left pixel of the window
      {540, 960, 540, 960, 539, 959, 539.5f, 0.5f},  // bottom-right
      {540, 960, 1080, 1920, 0, 0, 1.0f, 1919.0f},   // hi-DPI: two drawable pixels a unit
      {540, 960, 1080, 1920, 270, 480, 541.0f, 959.0f},
  };
  for (const Case& c : cases) {
    PlatformInput p;
    p.SetSizes(c.windowW, c.windowH, c.drawableW, c.drawableH);
    InputState in;
    p.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, c.x, c.y), &in);
    EXPECT_TRUE(in.pointerWentDown);
    EXPECT_TRUE(in.pointerHeld);
    EXPECT_FLOAT_EQ(in.pointerPosition.x, c.wantX) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(in.pointerPosition.y, c.wantY) << c.x << "," << c.y;
  }
}

TEST(PlatformInputTest, PressAndReleaseInOneFrameKeepBothEdges) {
  PlatformInput p;
  InputState in;
  p.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), &in);
  p.Handle(MouseButton(SDL_MOUSEBUTTONUP, 20, 10), &in);
  EXPECT_TRUE(in.pointerWentDown);
  EXPECT_TRUE(in.pointerCameUp);
  EXPECT_FALSE(in.pointerHeld);
  // The release moves the pointer too: 20 plus the half pixel, at a scale of 1 because SetSizes
  // was not called.
  EXPECT_FLOAT_EQ(in.pointerPosition.x, 20.5f);

  // Other buttons are not the pointer.
  in = {};
  p.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), &in);
  EXPECT_FALSE(in.pointerWentDown);
}

TEST(PlatformInputTest, TheFirstFingerIsThePointerAndItsMouseEchoIsIgnored) {
  PlatformInput p;
  p.SetSizes(540, 960, 1080, 1920);
  InputState in;
  // A finger gets no half-pixel shift: x is 0.25 * 1080 = 270 and y is 1920 - 0.25 * 1920 = 1440.
  // The echo below would give 271 and 1439 if it were handled, so the exact positions show that it
  // was dropped.
  p.Handle(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f), &in);
  // SDL reports the same touch again as a mouse press.
  p.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 135, 240, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), &in);
  EXPECT_TRUE(in.pointerWentDown);
  EXPECT_FLOAT_EQ(in.pointerPosition.x, 270.0f);
  EXPECT_FLOAT_EQ(in.pointerPosition.y, 1440.0f);

  // Clears the press edge but keeps pointerHeld, so the checks below see only what the second
  // finger causes.
  in.BeginFrame();
  p.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), &in);  // a second finger: not the pointer
  p.Handle(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f), &in);
  p.Handle(Finger(SDL_FINGERUP, 8, 0.8f, 0.8f), &in);
  EXPECT_FALSE(in.pointerWentDown);
  EXPECT_FALSE(in.pointerCameUp);
  EXPECT_TRUE(in.pointerHeld);
  EXPECT_FLOAT_EQ(in.pointerPosition.x, 270.0f);
  EXPECT_FALSE(in.pointerMoved) << "the second finger's motion is not the pointer's";

  p.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), &in);
  EXPECT_FLOAT_EQ(in.pointerPosition.x, 540.0f);
  EXPECT_TRUE(in.pointerMoved);
  // Lifting at the top edge, y = 0, must give the full drawable height, which shows that the
  // release carries its own position.
  p.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.0f), &in);
  EXPECT_TRUE(in.pointerCameUp);
  EXPECT_FALSE(in.pointerHeld);
  EXPECT_FLOAT_EQ(in.pointerPosition.y, 1920.0f);

  // With the first finger up, the next one down becomes the pointer; the mouse that SDL
  // reports as a finger too does not.
  in.BeginFrame();
  // Sent while no finger is down, so it is refused for its touch id and not because another finger
  // already holds the pointer.
  p.Handle(Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), &in);
  EXPECT_FALSE(in.pointerWentDown);
  p.Handle(Finger(SDL_FINGERDOWN, 9, 0.0f, 1.0f), &in);
  EXPECT_TRUE(in.pointerWentDown);
  EXPECT_FLOAT_EQ(in.pointerPosition.y, 0.0f);
}

TEST(PlatformInputTest, KeysMapByPositionAndRepeatsAreNotPresses) {
  struct Case {
    SDL_Scancode code;
    const char* want;
  };
  const Case cases[] = {
      {SDL_SCANCODE_LEFT, "Left"},
      {SDL_SCANCODE_RIGHT, "Right"},
      {SDL_SCANCODE_UP, "Up"},
      {SDL_SCANCODE_DOWN, "Down"},
      {SDL_SCANCODE_A, "A"},
      {SDL_SCANCODE_D, "D"},
      {SDL_SCANCODE_W, "W"},
      {SDL_SCANCODE_S, "S"},
      {SDL_SCANCODE_K, "K"},
      {SDL_SCANCODE_ESCAPE, "Escape"},
      {SDL_SCANCODE_AC_BACK, "Escape"},
      {SDL_SCANCODE_SPACE, "Space"},
      {SDL_SCANCODE_RETURN, "Return"},
      {SDL_SCANCODE_KP_ENTER, "Return"},
      {SDL_SCANCODE_Q, ""},
  };
  for (const Case& c : cases) {
    PlatformInput p;
    InputState in;
    EXPECT_EQ(p.Handle(KeyDown(c.code), &in).kind, Kind::None);
    EXPECT_EQ(Pressed(in), c.want) << "scancode " << int(c.code);
    // A separate state is needed, since the key bit set by the first press would still be in `in`.
    InputState repeated;
    p.Handle(KeyDown(c.code, 1), &repeated);
    EXPECT_EQ(Pressed(repeated), "") << "scancode " << int(c.code);
  }
}

TEST(PlatformInputTest, F11AsksForFullscreenAndIsAlsoAKeyOfTheGame) {
  PlatformInput p;
  InputState in;
  EXPECT_EQ(p.Handle(KeyDown(SDL_SCANCODE_F11), &in).kind, Kind::ToggleFullscreen);
  EXPECT_EQ(Pressed(in), "F11");
  // A scripted run has no input from the window, but the window still toggles.
  EXPECT_EQ(p.Handle(KeyDown(SDL_SCANCODE_F11), nullptr).kind, Kind::ToggleFullscreen);
}

// The tables expect the same key names as the keyboard test, so game code can read one set of
// keys. One button may set several: A gives both Up and Return.
TEST(PlatformInputTest, GamepadButtonsAreArrowKeys) {
  struct Case {
    Uint8 button;
    const char* want;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left"},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right"},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "Up"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"},
      {SDL_CONTROLLER_BUTTON_A, "Up Return"},  // jump in a run, confirm in the menu
      {SDL_CONTROLLER_BUTTON_B, "Escape"},
      {SDL_CONTROLLER_BUTTON_START, "Escape"},
      {SDL_CONTROLLER_BUTTON_Y, ""},
  };
  for (const Case& c : cases) {
    PlatformInput p;
    InputState in;
    p.Handle(Button(c.button), &in);
    EXPECT_EQ(Pressed(in), c.want) << int(c.button);
  }
}

// Pressing and letting go have different thresholds. After a push, 0.4 does not count as letting
// go, so the following 0.6 is no new press, whereas 0.1 does and the next 0.6 presses again. With
// a single threshold between 0.4 and 0.6, a stick trembling around it would press repeatedly.
TEST(PlatformInputTest, TheStickPressesOnceEachTimeItIsPushedPastTheDeadZone) {
  struct Step {
    Uint8 axis;
    float share;
    const char* want;
  };
  const Step steps[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 0.2f, ""},       // inside the dead zone
      {SDL_CONTROLLER_AXIS_LEFTX, 0.6f, "Right"},  // pushed
      {SDL_CONTROLLER_AXIS_LEFTX, 0.9f, ""},       // still pushed: no new press
      {SDL_CONTROLLER_AXIS_LEFTX, 0.4f, ""},       // easing off, not yet let go
      {SDL_CONTROLLER_AXIS_LEFTX, 0.6f, ""},       // so this is the same push
      {SDL_CONTROLLER_AXIS_LEFTX, 0.1f, ""},       // let go
      {SDL_CONTROLLER_AXIS_LEFTX, 0.6f, "Right"},  // a new push
      {SDL_CONTROLLER_AXIS_LEFTX, -0.7f, "Left"},  // straight across
      {SDL_CONTROLLER_AXIS_LEFTY, -0.8f, "Up"},    // SDL's y points down
      {SDL_CONTROLLER_AXIS_LEFTY, 0.0f, ""},      {SDL_CONTROLLER_AXIS_LEFTY, 0.8f, "Down"},
      {SDL_CONTROLLER_AXIS_RIGHTX, 1.0f, ""},  // the right stick is not used
  };
  // Shared by all steps because it remembers the push, while each step gets a new InputState and
  // so shows only the keys that this event pressed. Reordering the steps changes what they expect.
  PlatformInput p;
  for (const Step& s : steps) {
    InputState in;
    p.Handle(Axis(s.axis, s.share), &in);
    EXPECT_EQ(Pressed(in), s.want) << "axis " << int(s.axis) << " at " << s.share;
  }
}

TEST(PlatformInputTest, FocusChangesAreReportedOnceAndReleaseTheHeldPointer) {
  PlatformInput p;
  InputState in;
  p.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), &in);
  // Ends the frame of the press, leaving a pointer that is held with no edge pending, so the final
  // checks concern only the focus events.
  in.BeginFrame();
  struct Step {
    SDL_Event event;
    Kind want;
  };
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_Event foreground{};
  foreground.type = SDL_APP_DIDENTERFOREGROUND;
  // Window and app events drive one shared focus state, and only a change of it is reported.
  // RESTORED already brings the focus back, so the FOCUS_GAINED after it yields None. The order of
  // the rows matters.
  const Step steps[] = {
      {Window(SDL_WINDOWEVENT_FOCUS_LOST), Kind::FocusLost},
      {Window(SDL_WINDOWEVENT_MINIMIZED), Kind::None},  // already without focus
      {Window(SDL_WINDOWEVENT_RESTORED), Kind::FocusGained},
      {Window(SDL_WINDOWEVENT_FOCUS_GAINED), Kind::None},
      {background, Kind::FocusLost},
      {foreground, Kind::FocusGained},
      {Window(SDL_WINDOWEVENT_CLOSE), Kind::Quit},
  };
  for (size_t i = 0; i < std::size(steps); ++i) EXPECT_EQ(p.Handle(steps[i].event, &in).kind, steps[i].want) << i;
  EXPECT_FALSE(in.pointerHeld);
  // Losing the pointer is not a release: it would read as the end of a swipe.
  EXPECT_FALSE(in.pointerCameUp);
}

// A null InputState is allowed: events that concern the window still return their action, while
// pointer and stick events return None and must not write through the pointer.
TEST(PlatformInputTest, WithoutInputTheWindowsOwnEventsStillCount) {
  PlatformInput p;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(p.Handle(quit, nullptr).kind, Kind::Quit);
  EXPECT_EQ(p.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST), nullptr).kind, Kind::FocusLost);
  EXPECT_EQ(p.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1), nullptr).kind, Kind::None);
  EXPECT_EQ(p.Handle(Axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f), nullptr).kind, Kind::None);
}
