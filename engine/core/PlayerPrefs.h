// The preference store of the running world, in the words game code uses.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine::PlayerPrefs {

int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
bool HasKey(std::string_view key);
// False when the value could not be saved (already logged); the game keeps the value.
bool SetInt(std::string_view key, int32_t value);
bool DeleteAll();

}  // namespace engine::PlayerPrefs
