#include "engine/core/PrefStore.h"

#include <limits>

namespace engine {

PrefStore::Transaction::Transaction(PrefStore& store) : store_(&store) {
  if (store_->batchDepth_++ == 0) store_->BeginBatch();
}

PrefStore::Transaction::~Transaction() { Commit(); }

bool PrefStore::Transaction::Commit() {
  if (!store_) return true;
  PrefStore* store = store_;
  store_ = nullptr;
  return store->LeaveBatch();
}

bool PrefStore::LeaveBatch() {
  if (--batchDepth_ > 0) return true;
  return EndBatch();
}

int32_t PrefStore::SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

bool PrefStore::AddInt(std::string_view key, int32_t delta, int32_t defaultValue) {
  return SetInt(key, SaturatingAdd(GetInt(key, defaultValue), delta));
}

int32_t MemoryPrefStore::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool MemoryPrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool MemoryPrefStore::SetInt(std::string_view key, int32_t value) {
  // Look up by view first so overwriting a key (the common case) allocates nothing.
  auto it = values_.lower_bound(key);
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
  if (batchWrote_) ++commits_;
  batchWrote_ = false;
  return true;
}

}  // namespace engine
