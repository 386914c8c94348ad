// The preference store the game ships with: a small SQLite file on disk, read through an
// in-memory copy so lookups never touch the disk. Not thread-safe; the game thread owns it.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/PrefStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePrefStore final : public PrefStore {
 public:
  // Opens (or creates) the file at `path`. Never throws: a damaged file is moved aside and
  // replaced by an empty one, and if the path cannot be used at all the store keeps values
  // in memory only. Both cases are logged as errors.
  explicit SqlitePrefStore(std::string path);
  ~SqlitePrefStore() override;

  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
  bool HasKey(std::string_view key) const override;
  bool SetInt(std::string_view key, int32_t value) override;
  bool DeleteAll() override;
  const std::map<std::string, int32_t, std::less<>>& Entries() const override { return cache_; }

  const std::string& Path() const { return path_; }
  // False when the file could not be opened or recreated, so nothing will reach the disk.
  bool IsPersistent() const { return db_ != nullptr; }

 private:
  struct OpenResult;

  OpenResult TryOpen();
  void Close();
  void MoveAsideAndStartFresh(const std::string& why);
  // Writes every pending change in one transaction; on failure leaves them pending.
  bool Flush();
  void WarnMemoryOnly();
  int Run(sqlite3_stmt* stmt);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;

  std::map<std::string, int32_t, std::less<>> cache_;
  // Keys whose latest value has not reached the file yet.
  std::set<std::string, std::less<>> unsaved_;
  // A DeleteAll that has not reached the file yet; it must land before the unsaved keys.
  bool unsavedClear_ = false;
  bool warnedMemoryOnly_ = false;
  std::string lastError_;
};

// ":memory:" gives a store that keeps nothing; any other value is a file path for a
// SqlitePrefStore (missing parent folders are created).
std::unique_ptr<PrefStore> OpenPrefStore(const std::string& path);

// The store of the game whose data folder is `folder`: $XDG_DATA_HOME/<folder>/prefs.db,
// else $HOME/.local/share/<folder>/prefs.db, else ./<folder>-prefs.db.
std::string DefaultPrefPath(std::string_view folder);

}  // namespace engine
