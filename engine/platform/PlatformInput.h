// SDL's events as the game's input: the primary pointer (left mouse button or the first
// finger), the keys the game knows, the gamepad as arrow keys, and what the window tells
// the platform (focus, closing, fullscreen). Kept apart from the window so that it can be
// fed made-up events.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Input.h"

union SDL_Event;

namespace engine {

struct PlatformAction {
  enum class Kind : uint8_t {
    None,
    Quit,
    ToggleFullscreen,
    FocusLost,
    FocusGained,
    ControllerAdded,    // `device`: SDL's device index, to open it
    ControllerRemoved,  // `device`: the controller's instance id
  };
  Kind kind = Kind::None;
  int device = -1;
};

class PlatformInput {
 public:
  // Past this share of full travel the stick counts as pushed; it must come back inside
  // the smaller one before it can push again, so a stick resting near the edge does not
  // chatter.
  static constexpr float kStickPush = 0.5f;
  static constexpr float kStickRelease = 0.3f;

  // Mouse positions are in window units and fingers in 0..1 of the window; the game wants
  // drawable pixels, which differ on hi-DPI screens.
  void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

  // Applies one event. Input goes into `input` unless it is null (a scripted run, whose
  // input comes from its script only); the window's own business is returned either way.
  PlatformAction Handle(const SDL_Event& event, InputState* input);

  bool hasFocus() const { return focused_; }

 private:
  struct Stick {
    int32_t instance = -1;
    int x = 0, y = 0;  // -1, 0 or 1: the direction it is pushed in
  };

  Vec2 MousePixel(int x, int y) const;
  Vec2 FingerPixel(float x, float y) const;
  void PointerDown(InputState* input, Vec2 at);
  void PointerUp(InputState* input, Vec2 at);
  PlatformAction Focus(bool focused, InputState* input);
  Stick& StickOf(int32_t instance);
  static void Press(InputState* input, Key key);

  int windowW_ = 540, windowH_ = 960;
  int drawableW_ = 540, drawableH_ = 960;
  bool focused_ = true;
  bool fingerDown_ = false;
  int64_t finger_ = 0;  // the finger that is the primary pointer while `fingerDown_`
  std::vector<Stick> sticks_;
};

}  // namespace engine
