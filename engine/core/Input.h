// This frame's input: the primary pointer (first touch or left mouse button) and the keys
// that went down. Filled by the platform (SDL) or by a scenario script.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/math/Vec.h"

namespace engine {

enum class Key : uint8_t { Left, Right, Up, Down, A, D, W, S, K, Escape, Space, Return, F11, Count };

std::string_view KeyName(Key k);
std::optional<Key> KeyFromName(std::string_view name);

struct InputState {
  bool pointerWentDown = false;
  bool pointerCameUp = false;
  bool pointerHeld = false;
  // The pointer moved this frame without going down or up (the hover highlight follows it).
  bool pointerMoved = false;
  Vec2 pointerPosition{};  // pixels, origin bottom left
  std::bitset<static_cast<size_t>(Key::Count)> keysDown;
  // The screen in pixels that pointer positions and the interface refer to: the window's
  // drawable size, or the default window size headless.
  Vec2 screenSize{540, 960};

  void BeginFrame() {
    pointerWentDown = false;
    pointerCameUp = false;
    pointerMoved = false;
    keysDown.reset();
  }
  void PressKey(Key k) { keysDown.set(static_cast<size_t>(k)); }
};

// Read access for game code.
namespace Input {
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
bool GetMouseButton(int button);
Vec2 mousePosition();
bool GetKeyDown(Key key);
}  // namespace Input

}  // namespace engine
