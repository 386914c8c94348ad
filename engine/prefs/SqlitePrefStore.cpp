#include "engine/prefs/SqlitePrefStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Long enough to ride out another process's quick commit, short enough that a stuck lock
// costs one hitch rather than a frozen game.
constexpr int kBusyTimeoutMs = 200;

struct StmtDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Codes that say the bytes on disk are wrong. Anything else (locks, permissions, I/O,
// memory) says nothing about the file, which must then be left alone.
bool MeansDamaged(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string ColumnText(sqlite3_stmt* s, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sqlite3_strnicmp(a.data(), b.data(), static_cast<int>(a.size())) == 0;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  // symlink_status so a dangling link still counts as taken.
  return fs::exists(fs::symlink_status(p, ec));
}

// Keys come from game code and may hold anything; a log line must stay one readable line.
std::string Quoted(std::string_view key) {
  std::string out = "\"";
  for (unsigned char c : key) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// quick_check reports across several lines, headed by the schema name.
std::string OneLine(std::string text) {
  constexpr std::string_view header = "*** in database main ***\n";
  if (text.starts_with(header)) text.erase(0, header.size());
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

}  // namespace

struct SqlitePrefStore::OpenResult {
  enum Kind { Ok, Damaged, Unavailable } kind = Ok;
  std::string message;
};

SqlitePrefStore::SqlitePrefStore(std::string path) : path_(std::move(path)) {
  OpenResult r = TryOpen();
  if (r.kind == OpenResult::Ok) return;
  if (r.kind == OpenResult::Damaged) {
    cache_.clear();
    MoveAsideAndStartFresh(r.message);
    return;
  }
  // Whatever was read before the failure is genuine, so it stays readable.
  Close();
  Debug::LogError("prefs: cannot use " + (path_.empty() ? std::string("an empty path") : path_) + " (" + r.message +
                  "); progress will not be saved this session");
}

SqlitePrefStore::~SqlitePrefStore() {
  // Last chance for writes that hit a lock earlier in the session.
  if (db_ && (unsavedClear_ || !unsaved_.empty()) && !Flush()) {
    Debug::LogError("prefs: " + std::to_string(unsaved_.size() + (unsavedClear_ ? 1 : 0)) +
                    " unsaved change(s) to " + path_ + " are lost: " + lastError_);
  }
  Close();
}

SqlitePrefStore::OpenResult SqlitePrefStore::TryOpen() {
  using R = OpenResult;
  if (path_.empty()) return {R::Unavailable, "no file path given"};

  fs::path parent = fs::path(path_).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return {R::Unavailable, "cannot create folder " + parent.string() + ": " + ec.message()};
  }

  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return {MeansDamaged(rc) ? R::Damaged : R::Unavailable, msg};
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  auto fail = [this](int code) {
    return R{MeansDamaged(code) ? R::Damaged : R::Unavailable, sqlite3_errmsg(db_)};
  };
  auto prepare = [this](const char* sql, Stmt& out) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
    out.reset(raw);
    return code;
  };

  // Everything up to the schema check only reads, so a damaged file is moved aside with
  // exactly the bytes it had.
  {
    Stmt check;
    // The first problem is enough to condemn the file and keeps the log line short.
    if ((rc = prepare("PRAGMA quick_check(1)", check)) != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return fail(rc);
    std::string verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") return {R::Damaged, "integrity check: " + OneLine(verdict)};
  }

  bool haveTable = false;
  {
    Stmt schema;
    if ((rc = prepare("SELECT type FROM sqlite_schema WHERE name = 'prefs'", schema)) != SQLITE_OK)
      return fail(rc);
    rc = sqlite3_step(schema.get());
    if (rc == SQLITE_ROW) {
      std::string type = ColumnText(schema.get(), 0);
      if (type != "table") return {R::Damaged, "\"prefs\" is a " + type + ", not a table"};
      haveTable = true;
    } else if (rc != SQLITE_DONE) {
      return fail(rc);
    }
  }

  if (haveTable) {
    Stmt columns;
    if ((rc = prepare("SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid", columns)) !=
        SQLITE_OK)
      return fail(rc);
    struct Want {
      const char* name;
      const char* type;
      int pk;
    };
    const Want want[] = {{"key", "TEXT", 1}, {"value", "INTEGER", 0}};
    size_t n = 0;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
      bool matches = n < std::size(want) && ColumnText(columns.get(), 0) == want[n].name &&
                     SameNoCase(ColumnText(columns.get(), 1), want[n].type) &&
                     sqlite3_column_int(columns.get(), 2) == want[n].pk;
      if (!matches) return {R::Damaged, "table \"prefs\" has an unexpected layout"};
      ++n;
    }
    if (rc != SQLITE_DONE) return fail(rc);
    if (n != std::size(want)) return {R::Damaged, "table \"prefs\" has an unexpected layout"};

    Stmt load;
    if ((rc = prepare("SELECT key, value FROM prefs", load)) != SQLITE_OK) return fail(rc);
    while ((rc = sqlite3_step(load.get())) == SQLITE_ROW) {
      if (sqlite3_column_type(load.get(), 0) != SQLITE_TEXT)
        return {R::Damaged, "a key that is not text"};
      std::string key = ColumnText(load.get(), 0);
      if (sqlite3_column_type(load.get(), 1) != SQLITE_INTEGER)
        return {R::Damaged, "value of " + Quoted(key) + " is not an integer"};
      sqlite3_int64 v = sqlite3_column_int64(load.get(), 1);
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return {R::Damaged, "value of " + Quoted(key) + " is out of range"};
      cache_.emplace(std::move(key), static_cast<int32_t>(v));
    }
    if (rc != SQLITE_DONE) return fail(rc);
  }

  {
    // WAL lets another process read while this one commits, and keeps a commit to one
    // sequential append.
    Stmt wal;
    if ((rc = prepare("PRAGMA journal_mode = WAL", wal)) != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(wal.get());
    if (rc != SQLITE_ROW) return fail(rc);
    std::string mode = ColumnText(wal.get(), 0);
    if (!SameNoCase(mode, "wal"))
      Debug::Log("prefs: " + path_ + " stays in journal mode " + mode + " (WAL not available here)");
  }
  // Each commit is fsynced, so a SetInt that returned true survives a power cut.
  if ((rc = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail(rc);
  if (!haveTable) {
    rc = sqlite3_exec(db_, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  }

  struct {
    const char* sql;
    sqlite3_stmt** out;
  } const statements[] = {
      // IMMEDIATE takes the write lock up front, so a busy file fails before any work.
      {"BEGIN IMMEDIATE", &begin_},
      {"COMMIT", &commit_},
      {"ROLLBACK", &rollback_},
      {"INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
       &upsert_},
      {"DELETE FROM prefs", &deleteAll_},
  };
  for (const auto& s : statements) {
    rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.out, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  }
  return {};
}

void SqlitePrefStore::Close() {
  for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &deleteAll_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlitePrefStore::MoveAsideAndStartFresh(const std::string& why) {
  // A checkpoint on close would fold the WAL into the damaged file; keep both as they were.
  if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Close();

  const std::string prefix = "prefs: " + path_ + " is damaged (" + why + ")";
  std::string dest;
  for (int n = 1; n < 10000 && dest.empty(); ++n) {
    std::string candidate = path_ + ".damaged-" + std::to_string(n);
    if (!Exists(candidate)) dest = candidate;
  }
  if (dest.empty()) {
    Debug::LogError(prefix + " and no free name was left to move it aside; progress will not be saved this session");
    return;
  }
  std::error_code ec;
  fs::rename(path_, dest, ec);
  if (ec) {
    Debug::LogError(prefix + " and could not be moved to " + dest + " (" + ec.message() +
                    "); progress will not be saved this session");
    return;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string companion = path_ + suffix;
    if (!Exists(companion)) continue;
    fs::rename(companion, dest + suffix, ec);
    // A stale WAL next to the new file would be replayed into it, so it goes either way.
    if (ec) fs::remove(companion, ec);
    if (ec) {
      Debug::LogError(prefix + "; moved it to " + dest + " but could not remove " + companion + " (" +
                      ec.message() + "); progress will not be saved this session");
      return;
    }
  }

  OpenResult fresh = TryOpen();
  if (fresh.kind != OpenResult::Ok) {
    Close();
    cache_.clear();
    Debug::LogError(prefix + "; moved it to " + dest + " but could not start a new one (" + fresh.message +
                    "); progress will not be saved this session");
    return;
  }
  Debug::LogError(prefix + "; moved it to " + dest + " and started with empty preferences");
}

void SqlitePrefStore::WarnMemoryOnly() {
  // The open already said progress is not kept; one reminder when it starts to matter
  // rather than a line per write.
  if (warnedMemoryOnly_) return;
  warnedMemoryOnly_ = true;
  Debug::LogError("prefs: changes are kept in memory only; progress will not be saved this session");
}

int SqlitePrefStore::Run(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) lastError_ = sqlite3_errmsg(db_);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc;
}

bool SqlitePrefStore::Flush() {
  if (Run(begin_) != SQLITE_DONE) return false;
  bool ok = !unsavedClear_ || Run(deleteAll_) == SQLITE_DONE;
  for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
    auto entry = cache_.find(*it);
    if (entry == cache_.end()) continue;
    sqlite3_bind_text64(upsert_, 1, entry->first.data(), entry->first.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, entry->second);
    ok = Run(upsert_) == SQLITE_DONE;
  }
  if (ok) ok = Run(commit_) == SQLITE_DONE;
  if (!ok) {
    if (!sqlite3_get_autocommit(db_)) {
      std::string cause = std::move(lastError_);
      Run(rollback_);
      lastError_ = std::move(cause);
    }
    return false;
  }
  unsaved_.clear();
  unsavedClear_ = false;
  return true;
}

int32_t SqlitePrefStore::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = cache_.find(key);
  return it == cache_.end() ? defaultValue : it->second;
}

bool SqlitePrefStore::HasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

bool SqlitePrefStore::SetInt(std::string_view key, int32_t value) {
  auto it = cache_.lower_bound(key);
  if (it != cache_.end() && it->first == key)
    it->second = value;
  else
    it = cache_.emplace_hint(it, std::string(key), value);

  if (!db_) {
    WarnMemoryOnly();
    return false;
  }
  unsaved_.insert(it->first);
  if (Flush()) return true;
  Debug::LogError("prefs: could not save " + Quoted(key) + " to " + path_ + ": " + lastError_ + " (" +
                  std::to_string(unsaved_.size()) + " unsaved, retrying on the next write)");
  return false;
}

bool SqlitePrefStore::DeleteAll() {
  cache_.clear();
  if (!db_) {
    WarnMemoryOnly();
    return false;
  }
  unsaved_.clear();
  unsavedClear_ = true;
  if (Flush()) return true;
  Debug::LogError("prefs: could not clear " + path_ + ": " + lastError_ + " (retrying on the next write)");
  return false;
}

std::unique_ptr<PrefStore> OpenPrefStore(const std::string& path) {
  if (path == ":memory:") return std::make_unique<MemoryPrefStore>();
  return std::make_unique<SqlitePrefStore>(path);
}

std::string DefaultPrefPath(std::string_view folder) {
  // A relative XDG_DATA_HOME is invalid by the XDG rules and would follow the working folder.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return (fs::path(xdg) / folder / "prefs.db").string();
  const char* home = std::getenv("HOME");
  if (home && *home) return (fs::path(home) / ".local/share" / folder / "prefs.db").string();
  return "./" + std::string(folder) + "-prefs.db";
}

}  // namespace engine
