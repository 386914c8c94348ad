// The preference store of the running world, in the words game code uses.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/PrefStore.h"

namespace engine::PlayerPrefs {

int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
bool HasKey(std::string_view key);
// False when the value could not be saved (already logged); the game keeps the value.
bool SetInt(std::string_view key, int32_t value);
bool DeleteAll();
// Adds to a counter, stopping at the int32 limits instead of wrapping.
bool AddInt(std::string_view key, int32_t delta, int32_t defaultValue = 0);

// Writes made while the returned object lives land in one durable commit:
//   auto save = PlayerPrefs::BeginTransaction(); SetInt(...); SetInt(...); save.Commit();
PrefStore::Transaction BeginTransaction();

// False when progress cannot be saved this session; LastFault() says why.
bool IsWritable();
PrefStore::Fault LastFault();

}  // namespace engine::PlayerPrefs
