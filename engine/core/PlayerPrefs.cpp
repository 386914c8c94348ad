#include "engine/core/PlayerPrefs.h"

#include "engine/core/World.h"
#include "engine/core/PrefStore.h"

namespace engine::PlayerPrefs {

int32_t GetInt(std::string_view key, int32_t defaultValue) {
  return World::Current()->prefs().GetInt(key, defaultValue);
}
bool HasKey(std::string_view key) { return World::Current()->prefs().HasKey(key); }
bool SetInt(std::string_view key, int32_t value) { return World::Current()->prefs().SetInt(key, value); }
bool DeleteAll() { return World::Current()->prefs().DeleteAll(); }

}  // namespace engine::PlayerPrefs
