// The key-value store of integers that keeps the player's progress between launches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class PrefStore {
 public:
  // Why the latest write did not reach the disk, for a notice the game can show.
  enum class Fault : uint8_t {
    None,
    DiskFull,     // the disk or the file system's quota is full
    ReadOnly,     // the file, its folder or the medium cannot be written
    InUse,        // another game holds the store; this one only reads it
    Locked,       // a passing lock from another program; retried on the next write
    Unavailable,  // there is no file at all: values live in memory only
    Io,           // any other failure of the disk
  };

  // Groups the writes made while it lives into one durable commit. Transactions nest; only
  // the outermost commits. A failed commit keeps every value readable and retries it on the
  // next write, as a single failed write does.
  class Transaction {
   public:
    explicit Transaction(PrefStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Ends the group now; false (already logged) when it could not be made durable.
    bool Commit();

   private:
    PrefStore* store_;
  };

  virtual ~PrefStore() = default;

  // Value under `key`, or `defaultValue` when the key is absent.
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  // Stores `value`; returns false (and logs) when it could not be made durable. The value
  // is readable for the rest of the process either way, and is retried on the next write.
  // Inside a transaction the commit's result is the one that counts.
  virtual bool SetInt(std::string_view key, int32_t value) = 0;
  // Removes every entry. Returns false (and logs) on failure.
  virtual bool DeleteAll() = 0;
  // Every key present with its value, in key order (for state dumps).
  virtual const std::map<std::string, int32_t, std::less<>>& Entries() const = 0;

  // False when nothing this process writes can be saved (read-only file, another game
  // holding the store, no usable path): the game can tell the player.
  virtual bool IsWritable() const { return true; }
  virtual Fault LastFault() const { return Fault::None; }

  // Adds `delta` to the stored value (absent counts as `defaultValue`), pinned to the int32
  // range so a counter stops at its limit instead of wrapping. The result of SetInt.
  bool AddInt(std::string_view key, int32_t delta, int32_t defaultValue = 0);
  static int32_t SaturatingAdd(int32_t a, int32_t b);

 protected:
  // Called by the outermost Transaction: writes in between may wait for EndBatch.
  virtual void BeginBatch() {}
  virtual bool EndBatch() { return true; }

 private:
  bool LeaveBatch();

  int batchDepth_ = 0;
};

}  // namespace engine

// After the base class, which the in-memory store derives from: files that still reach it
// through this header keep working.
#include "engine/core/MemoryPrefStore.h"
