/*
 * Counts the nested transactions of a store so that the first opens the batch and the last to end
 * closes it, and adds to counters without overflow.
 */
#include "engine/core/PrefStore.h"

#include <limits>

namespace engine {

PrefStore::Transaction::Transaction(PrefStore& store) : store_(&store) {
  if (store_->batchDepth_++ == 0) store_->BeginBatch();
}

PrefStore::Transaction::~Transaction() { Commit(); }

bool PrefStore::Transaction::Commit() {
  // After an explicit commit the destructor lands here, so the depth drops only once per
  // transaction.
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
  // Summed in 64 bits, where 2147483647 + 1 is still exact, then pinned back to 2147483647.
  const int64_t sum = int64_t{a} + int64_t{b};
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

bool PrefStore::AddInt(std::string_view key, int32_t delta, int32_t defaultValue) {
  return SetInt(key, SaturatingAdd(GetInt(key, defaultValue), delta));
}

}  // namespace engine
