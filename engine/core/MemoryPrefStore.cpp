/*
 * Holds the values in a map and counts commits as it goes. SetInt and DeleteAll report through
 * Committed, which counts at once or, between BeginBatch and EndBatch, only notes that something
 * was written.
 */
#include "engine/core/MemoryPrefStore.h"

namespace engine {

int32_t MemoryPrefStore::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool MemoryPrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool MemoryPrefStore::SetInt(std::string_view key, int32_t value) {
  // Look up by view first so overwriting a key (the common case) allocates nothing.
  auto it = values_.lower_bound(key);
  // lower_bound gives the first key not less than this one, so on a mismatch it is also the
  // insertion hint.
  if (it != values_.end() && it->first == key)
    it->second = value;
  else
    values_.emplace_hint(it, std::string(key), value);
  Committed();
  return true;
}

bool MemoryPrefStore::DeleteAll() {
  values_.clear();
  Committed();
  return true;
}

void MemoryPrefStore::Committed() {
  if (inBatch_)
    batchWrote_ = true;
  else
    ++commits_;
}

void MemoryPrefStore::BeginBatch() {
  inBatch_ = true;
  batchWrote_ = false;
}

bool MemoryPrefStore::EndBatch() {
  inBatch_ = false;
  // Three writes in a batch add one commit; an empty batch adds none.
  if (batchWrote_) ++commits_;
  batchWrote_ = false;
  return true;
}

}  // namespace engine
