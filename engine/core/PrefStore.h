// The key-value store of integers that keeps the player's progress between launches.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class PrefStore {
 public:
  virtual ~PrefStore() = default;

  // Value under `key`, or `defaultValue` when the key is absent.
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  // Stores `value`; returns false (and logs) when it could not be made durable. The value
  // is readable for the rest of the process either way, and is retried on the next write.
  virtual bool SetInt(std::string_view key, int32_t value) = 0;
  // Removes every entry. Returns false (and logs) on failure.
  virtual bool DeleteAll() = 0;
  // Every key present with its value, in key order (for state dumps).
  virtual const std::map<std::string, int32_t, std::less<>>& Entries() const = 0;
};

// Store kept in memory only: tests, and `--prefs :memory:`.
class MemoryPrefStore final : public PrefStore {
 public:
  int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
  bool HasKey(std::string_view key) const override;
  bool SetInt(std::string_view key, int32_t value) override;
  bool DeleteAll() override;
  const std::map<std::string, int32_t, std::less<>>& Entries() const override { return values_; }

 private:
  std::map<std::string, int32_t, std::less<>> values_;
};

}  // namespace engine
