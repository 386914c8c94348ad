// A player-progress store kept in memory only: tests, and `--prefs :memory:`. It counts the
// commits a file store would make, so tests can check how writes are grouped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/PrefStore.h"

namespace engine {

class MemoryPrefStore final : public PrefStore {
 public:
  int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
  bool HasKey(std::string_view key) const override;
  bool SetInt(std::string_view key, int32_t value) override;
  bool DeleteAll() override;
  const std::map<std::string, int32_t, std::less<>>& Entries() const override { return values_; }

  // Commits a file store would have made so far: one per write outside a transaction, one
  // per transaction that wrote something. Lets tests check how writes are grouped.
  size_t Commits() const { return commits_; }

 protected:
  void BeginBatch() override;
  bool EndBatch() override;

 private:
  void Committed();

  std::map<std::string, int32_t, std::less<>> values_;
  size_t commits_ = 0;
  bool inBatch_ = false;
  bool batchWrote_ = false;
};

}  // namespace engine
