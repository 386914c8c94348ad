/*
 * Maps keys to names and back through one table whose order must follow the Key enum, since
 * positions are cast directly to keys.
 */
#include "engine/core/Input.h"

#include <array>

namespace engine {

namespace {
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "Left", "Right", "Up", "Down", "A", "D", "W", "S", "K", "Escape", "Space", "Return", "F11"};
}

// Key::Count is out of range here; the index is not checked.
std::string_view KeyName(Key k) { return kKeyNames[static_cast<size_t>(k)]; }

std::optional<Key> KeyFromName(std::string_view name) {
  for (size_t i = 0; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

}  // namespace engine
