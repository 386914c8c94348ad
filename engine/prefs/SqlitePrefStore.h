// The preference store the game ships with: a small SQLite file on disk, read through an
// in-memory copy so lookups never touch the disk. Not thread-safe; the game thread owns it.
#pragma once

#include <sys/types.h>

#include <functional>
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
  // Opens (or creates) the file at `path`. Never throws, and never loses what the player
  // saved: a damaged file, or something that is not a file at all, is moved aside (and the
  // store starts from defaults); a bad row costs that row; a read-only file, or one another
  // game holds, is read but not written; when no file can be used the store keeps values in
  // memory only. Each case is logged.
  explicit SqlitePrefStore(std::string path);
  ~SqlitePrefStore() override;

  SqlitePrefStore(const SqlitePrefStore&) = delete;
  SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

  int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
  bool HasKey(std::string_view key) const override;
  bool SetInt(std::string_view key, int32_t value) override;
  bool DeleteAll() override;
  const std::map<std::string, int32_t, std::less<>>& Entries() const override { return cache_; }
  bool IsWritable() const override { return mode_ == Mode::ReadWrite; }
  Fault LastFault() const override { return fault_; }

  // The path asked for; ActivePath() is the file in use, which differs when the asked-for
  // path could not be used or cleared and a store beside it was taken instead.
  const std::string& Path() const { return path_; }
  const std::string& ActivePath() const { return activePath_; }
  // False when no file could be opened, so values live in memory only.
  bool IsPersistent() const { return db_ != nullptr; }

  // Fault hook for tests: called after each row a commit has written and before the commit
  // ends. Returning false fails the commit there, as a failing disk would (nothing of it
  // lands, every value stays readable and is retried on the next write); a test can also
  // end the process inside it, to show that a group lands whole or not at all.
  std::function<bool(std::string_view key)> onRowWritten;

 protected:
  void BeginBatch() override;
  bool EndBatch() override;

 private:
  enum class Mode { ReadWrite, ReadOnly, MemoryOnly };
  struct OpenResult;

  void OpenAtStart();
  bool ClearPathFor(const std::string& path);
  bool TakeLock();
  // `asItStands` reads the file without locks or WAL, for a folder nobody can write.
  OpenResult TryOpen(bool readOnly, std::map<std::string, int32_t, std::less<>>& loaded, bool asItStands = false);
  OpenResult ReadContents(std::map<std::string, int32_t, std::less<>>& loaded);
  OpenResult PrepareForWriting(bool haveTable);
  void RefuseForeignWal();
  void Close();
  void MoveAsideAndStartFresh(const std::string& why);
  // Notices a file replaced or deleted behind the store's back, and puts a fresh one, with
  // every value held in memory, at the path. False when that could not be done.
  bool ReattachIfMoved();
  // Writes every value held in memory to a new file at `path`, in one commit.
  bool WriteAll(const std::string& path, std::string& error);
  // Finishes a write-back the last session was killed in.
  void AdoptRewrite();
  void RememberIdentity();
  // Writes every pending change in one transaction; on failure leaves them pending.
  bool Flush();
  bool FlushAndReport(std::string_view what);
  void WarnNotSaving();
  int Run(sqlite3_stmt* stmt);
  void SetFault(int rc);

  std::string path_;
  std::string activePath_;
  Mode mode_ = Mode::MemoryOnly;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* stamp_ = nullptr;
  int lockFd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;

  std::map<std::string, int32_t, std::less<>> cache_;
  // Keys whose latest value has not reached the file yet.
  std::set<std::string, std::less<>> unsaved_;
  // A DeleteAll that has not reached the file yet; it must land before the unsaved keys.
  bool unsavedClear_ = false;
  bool inBatch_ = false;
  bool batchCleared_ = false;
  bool batchTouched_ = false;
  bool warnedNotSaving_ = false;
  Fault fault_ = Fault::None;
  std::string lastError_;
};

// ":memory:" gives a store that keeps nothing; any other value is a file path for a
// SqlitePrefStore (missing parent folders are created).
std::unique_ptr<PrefStore> OpenPrefStore(const std::string& path);

// The store of the game whose data folder is `folder`: $XDG_DATA_HOME/<folder>/prefs.db,
// else $HOME/.local/share/<folder>/prefs.db, else ./<folder>-prefs.db.
std::string DefaultPrefPath(std::string_view folder);

}  // namespace engine
