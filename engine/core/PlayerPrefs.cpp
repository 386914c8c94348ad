/*
 * Forwards each call to the preference store of whichever world is current at that moment; nothing
 * is kept here, so a current world must exist before any of these functions is called.
 */
#include "engine/core/PlayerPrefs.h"

#include "engine/core/World.h"

namespace engine::PlayerPrefs {

int32_t GetInt(std::string_view key, int32_t defaultValue) {
  return World::Current()->prefs().GetInt(key, defaultValue);
}
bool HasKey(std::string_view key) { return World::Current()->prefs().HasKey(key); }
bool SetInt(std::string_view key, int32_t value) { return World::Current()->prefs().SetInt(key, value); }
bool DeleteAll() { return World::Current()->prefs().DeleteAll(); }
bool AddInt(std::string_view key, int32_t delta, int32_t defaultValue) {
  return World::Current()->prefs().AddInt(key, delta, defaultValue);
}
// Builds the transaction directly in the caller's variable, as it can be neither copied nor moved.
// It points at this store, so it must end first.
PrefStore::Transaction BeginTransaction() { return PrefStore::Transaction(World::Current()->prefs()); }
bool IsWritable() { return World::Current()->prefs().IsWritable(); }
PrefStore::Fault LastFault() { return World::Current()->prefs().LastFault(); }

}  // namespace engine::PlayerPrefs
