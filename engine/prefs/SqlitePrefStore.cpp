#include "engine/prefs/SqlitePrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <system_error>

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Long enough to ride out another process's quick commit, short enough that a stuck lock
// costs one hitch rather than a frozen game.
constexpr int kBusyTimeoutMs = 200;
// Bad rows each get a line up to this many; past it one line counts the rest.
constexpr int kBadRowLines = 5;
// Names tried for a file set aside before giving up.
constexpr int kAsideNames = 10000;
constexpr size_t kDbHeaderSize = 100;
constexpr size_t kWalHeaderSize = 32;
constexpr size_t kWalFrameHeaderSize = 24;
constexpr size_t kAppIdOffset = 68;

// Beside the store, a complete copy of the values on its way to replace the file.
const char* const kRewriteSuffix = ".rewrite";
const char* const kCreateTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)";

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

// Codes that say this process may read the file but not change it.
bool MeansReadOnly(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM || primary == SQLITE_AUTH;
}

// The code's own name, so a log line can be searched for it.
std::string CodeName(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL: return "SQLITE_FULL";
    case SQLITE_BUSY: return "SQLITE_BUSY";
    case SQLITE_LOCKED: return "SQLITE_LOCKED";
    case SQLITE_READONLY: return "SQLITE_READONLY";
    case SQLITE_IOERR: return "SQLITE_IOERR";
    case SQLITE_CANTOPEN: return "SQLITE_CANTOPEN";
    case SQLITE_CORRUPT: return "SQLITE_CORRUPT";
    case SQLITE_NOTADB: return "SQLITE_NOTADB";
    case SQLITE_PERM: return "SQLITE_PERM";
    case SQLITE_NOMEM: return "SQLITE_NOMEM";
    default: return "SQLite code " + std::to_string(rc);
  }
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

std::string NextFreeName(const std::string& base) {
  for (int n = 1; n < kAsideNames; ++n) {
    std::string candidate = base + std::to_string(n);
    if (!Exists(candidate) && !Exists(candidate + "-wal") && !Exists(candidate + "-shm")) return candidate;
  }
  return {};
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

// Why `path` cannot serve as a store file, or nothing when it is absent or a regular file
// (possibly through a symlink, which players use to keep saves elsewhere).
std::optional<std::string> WhyUnusable(const std::string& path) {
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0) return std::nullopt;
  struct stat target = link;
  if (S_ISLNK(link.st_mode) && stat(path.c_str(), &target) != 0)
    return errno == ELOOP ? "a symlink loop" : "a dangling symlink";
  const char* via = S_ISLNK(link.st_mode) ? "a symlink to " : "";
  if (S_ISREG(target.st_mode)) return std::nullopt;
  if (S_ISDIR(target.st_mode)) return std::string(via) + "a directory";
  if (S_ISFIFO(target.st_mode)) return std::string(via) + "a FIFO";
  if (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode)) return std::string(via) + "a device";
  if (S_ISSOCK(target.st_mode)) return std::string(via) + "a socket";
  return std::string(via) + "not a regular file";
}

bool CanWrite(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) parent = ".";
  if (access(parent.c_str(), W_OK) != 0) return false;
  return access(path.c_str(), F_OK) != 0 || access(path.c_str(), W_OK) == 0;
}

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool ReadAt(int fd, void* out, size_t size, off_t at) { return pread(fd, out, size, at) == static_cast<ssize_t>(size); }

// Why the WAL at `walPath` cannot belong to the database at `dbPath`, or nothing. Every
// commit this store makes rewrites page 1, so its WAL carries the database's application id;
// a WAL whose page-1 images carry another id, or whose pages are another size, was written
// for another file and replaying it would graft foreign pages into this one.
std::optional<std::string> WhyForeignWal(const std::string& dbPath, const std::string& walPath) {
  struct Fd {
    int fd;
    ~Fd() {
      if (fd >= 0) close(fd);
    }
  };
  Fd db{open(dbPath.c_str(), O_RDONLY | O_CLOEXEC)};
  Fd wal{open(walPath.c_str(), O_RDONLY | O_CLOEXEC)};
  if (db.fd < 0 || wal.fd < 0) return std::nullopt;
  std::array<unsigned char, kDbHeaderSize> dbHeader{};
  std::array<unsigned char, kWalHeaderSize> walHeader{};
  // An empty database is what a crash leaves before the first checkpoint: the WAL is the
  // whole store then.
  if (!ReadAt(db.fd, dbHeader.data(), dbHeader.size(), 0)) return std::nullopt;
  if (!ReadAt(wal.fd, walHeader.data(), walHeader.size(), 0)) return std::nullopt;
  uint32_t magic = BigEndian32(walHeader.data());
  // SQLite ignores a WAL without its header itself.
  if (magic != 0x377f0682 && magic != 0x377f0683) return std::nullopt;

  uint32_t dbPageSize = (uint32_t{dbHeader[16]} << 8) | dbHeader[17];
  if (dbPageSize == 1) dbPageSize = 65536;
  uint32_t walPageSize = BigEndian32(walHeader.data() + 8);
  if (walPageSize != dbPageSize)
    return "its pages are " + std::to_string(walPageSize) + " bytes, the database's " + std::to_string(dbPageSize);
  if (walPageSize < 512 || walPageSize > 65536) return std::nullopt;

  const uint32_t dbAppId = BigEndian32(dbHeader.data() + kAppIdOffset);
  const off_t frameSize = static_cast<off_t>(kWalFrameHeaderSize + walPageSize);
  std::array<unsigned char, kWalFrameHeaderSize> frame{};
  std::array<unsigned char, 4> appId{};
  for (off_t at = kWalHeaderSize; ReadAt(wal.fd, frame.data(), frame.size(), at); at += frameSize) {
    // A frame with other salts is left over from an earlier generation of the WAL and
    // SQLite skips it; so does this check.
    if (std::memcmp(frame.data() + 8, walHeader.data() + 16, 8) != 0) continue;
    if (BigEndian32(frame.data()) != 1) continue;
    if (!ReadAt(wal.fd, appId.data(), appId.size(), at + static_cast<off_t>(kWalFrameHeaderSize + kAppIdOffset))) break;
    if (BigEndian32(appId.data()) != dbAppId) return std::string("it was written for another database");
  }
  return std::nullopt;
}

// True when `sql`, a CREATE TABLE statement, holds `word` as a keyword (outside names and
// strings).
bool HasKeyword(std::string_view sql, std::string_view word) {
  size_t i = 0;
  while (i < sql.size()) {
    char c = sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      char close = c == '[' ? ']' : c;
      i = sql.find(close, i + 1);
      if (i == std::string_view::npos) return false;
      ++i;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      i = sql.find('\n', i);
      if (i == std::string_view::npos) return false;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      i = sql.find("*/", i + 2);
      if (i == std::string_view::npos) return false;
      i += 2;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t start = i;
      while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_')) ++i;
      if (SameNoCase(sql.substr(start, i - start), word)) return true;
    } else {
      ++i;
    }
  }
  return false;
}

std::string UriEscaped(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A rename is durable only once its folder is.
void SyncFolder(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) parent = ".";
  int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

void RemoveWithCompanions(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(path + suffix, ec);
}

}  // namespace

struct SqlitePrefStore::OpenResult {
  enum Kind { Ok, Damaged, Unavailable } kind = Ok;
  std::string message;
  int code = SQLITE_OK;
  bool haveTable = false;
};

SqlitePrefStore::SqlitePrefStore(std::string path) : path_(std::move(path)), activePath_(path_) { OpenAtStart(); }

SqlitePrefStore::~SqlitePrefStore() {
  // Last chance for writes that hit a lock earlier in the session.
  if (db_ && mode_ == Mode::ReadWrite && (unsavedClear_ || !unsaved_.empty()) && !Flush()) {
    Debug::LogError("prefs: " + std::to_string(unsaved_.size() + (unsavedClear_ ? 1 : 0)) + " unsaved change(s) to " +
                    activePath_ + " are lost: " + lastError_);
  }
  Close();
  if (lockFd_ >= 0) close(lockFd_);
}

void SqlitePrefStore::OpenAtStart() {
  const std::string notSaved = "; progress will not be saved this session";
  auto memoryOnly = [&](const std::string& why) {
    Close();
    mode_ = Mode::MemoryOnly;
    fault_ = Fault::Unavailable;
    Debug::LogError("prefs: cannot use " + (path_.empty() ? std::string("an empty path") : path_) + " (" + why + ")" +
                    notSaved);
  };
  if (path_.empty()) return memoryOnly("no file path given");

  fs::path parent = fs::path(path_).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return memoryOnly("cannot create folder " + parent.string() + ": " + ec.message());
  }

  if (!ClearPathFor(path_)) {
    // Whatever holds the path stays where it is; a file beside it keeps the progress, and
    // the next launch finds it again under the same name.
    const std::string beside = path_ + ".alt";
    if (!ClearPathFor(beside)) return memoryOnly("it cannot be moved aside, nor can " + beside);
    activePath_ = beside;
    Debug::LogError("prefs: cannot use " + path_ + "; keeping progress in " + activePath_ + " instead");
  }

  const bool othersHoldIt = !TakeLock();
  const bool readOnly = othersHoldIt || !CanWrite(activePath_);
  if (!readOnly) {
    AdoptRewrite();
    RefuseForeignWal();
  }

  std::map<std::string, int32_t, std::less<>> loaded;
  OpenResult r = TryOpen(readOnly, loaded);
  bool openedReadOnly = readOnly;
  if (!readOnly && r.kind == OpenResult::Unavailable && MeansReadOnly(r.code)) {
    // The folder or the medium refuses writes in a way access() did not show.
    Close();
    loaded.clear();
    r = TryOpen(true, loaded);
    openedReadOnly = true;
  }

  if (readOnly && !othersHoldIt && r.kind == OpenResult::Unavailable) {
    // A read-only folder may not let SQLite make the index a WAL-mode file needs; nobody
    // can write the file there, so it can be read as it stands.
    Close();
    loaded.clear();
    r = TryOpen(true, loaded, true);
  }
  if (r.kind == OpenResult::Damaged && !openedReadOnly) {
    MoveAsideAndStartFresh(r.message);
    return;
  }
  if (r.kind != OpenResult::Ok) {
    // Whatever was read before the failure is genuine, so it stays readable.
    cache_ = r.kind == OpenResult::Damaged ? decltype(loaded){} : std::move(loaded);
    memoryOnly(r.message);
    if (othersHoldIt) fault_ = Fault::InUse;
    return;
  }
  cache_ = std::move(loaded);
  RememberIdentity();
  if (!openedReadOnly) {
    mode_ = Mode::ReadWrite;
    return;
  }
  mode_ = Mode::ReadOnly;
  fault_ = othersHoldIt ? Fault::InUse : Fault::ReadOnly;
  Debug::LogError("prefs: " + activePath_ +
                  (othersHoldIt ? " is in use by another game" : " cannot be written (read-only)") +
                  "; showing the saved progress" + notSaved);
}

bool SqlitePrefStore::ClearPathFor(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"}) {
    const std::string part = path + suffix;
    std::optional<std::string> why = WhyUnusable(part);
    if (!why) continue;
    const std::string dest = NextFreeName(part + ".unusable-");
    std::error_code ec;
    if (!dest.empty()) fs::rename(part, dest, ec);
    if (dest.empty() || ec) {
      Debug::LogError("prefs: " + part + " is " + *why + " and could not be moved aside" +
                      (ec ? " (" + ec.message() + ")" : std::string()));
      return false;
    }
    Debug::LogError("prefs: " + part + " was " + *why + ", not a file; moved it to " + dest);
  }
  return true;
}

bool SqlitePrefStore::TakeLock() {
  // The lock file stays: removing it would let a third game lock a different file.
  const std::string lockPath = activePath_ + ".lock";
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  // No lock file can be made only where nothing can be written either.
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return !held;
  }
  lockFd_ = fd;
  return true;
}

void SqlitePrefStore::RefuseForeignWal() {
  const std::string wal = activePath_ + "-wal";
  std::optional<std::string> why = WhyForeignWal(activePath_, wal);
  if (!why) return;
  const std::string dest = NextFreeName(wal + ".foreign-");
  std::error_code ec;
  if (!dest.empty()) fs::rename(wal, dest, ec);
  if (dest.empty() || ec) {
    // SQLite would replay it, so it goes either way.
    fs::remove(wal, ec);
  }
  // The index of the refused WAL would describe frames that are no longer there.
  std::error_code shmEc;
  fs::remove(activePath_ + "-shm", shmEc);
  Debug::LogError("prefs: " + wal + " does not belong to " + activePath_ + " (" + *why + "); " +
                  (dest.empty() || ec ? std::string("removed it") : "moved it to " + dest) +
                  " instead of replaying it");
}

SqlitePrefStore::OpenResult SqlitePrefStore::TryOpen(bool readOnly, std::map<std::string, int32_t, std::less<>>& loaded,
                                                     bool asItStands) {
  using R = OpenResult;
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  std::string name = activePath_;
  if (asItStands) {
    flags |= SQLITE_OPEN_URI;
    name = "file:" + UriEscaped(activePath_) + "?immutable=1";
  }
  int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return {MeansDamaged(rc) ? R::Damaged : R::Unavailable, msg, rc};
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // The file may come from anywhere: nothing in it may run code or bend SQLite's rules.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);

  R r = ReadContents(loaded);
  if (r.kind != R::Ok || readOnly) return r;
  return PrepareForWriting(r.haveTable);
}

SqlitePrefStore::OpenResult SqlitePrefStore::ReadContents(std::map<std::string, int32_t, std::less<>>& loaded) {
  using R = OpenResult;
  int rc = SQLITE_OK;
  auto fail = [this](int code) {
    return R{MeansDamaged(code) ? R::Damaged : R::Unavailable, sqlite3_errmsg(db_), code};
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
    // Anything that could run or reshape a write is not ours: triggers and views anywhere,
    // and any index on the table but its key's.
    Stmt schema;
    if ((rc = prepare("SELECT type, name, tbl_name, sql FROM sqlite_schema", schema)) != SQLITE_OK) return fail(rc);
    while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
      const std::string type = ColumnText(schema.get(), 0);
      const std::string name = ColumnText(schema.get(), 1);
      const std::string table = ColumnText(schema.get(), 2);
      if (type == "trigger" || type == "view") {
        if (name == "prefs") return {R::Damaged, "\"prefs\" is a " + type + ", not a table"};
        return {R::Damaged, "it holds a " + type + " (" + Quoted(name) + ")"};
      }
      if (type == "index" && table == "prefs" && name != "sqlite_autoindex_prefs_1")
        return {R::Damaged, "table \"prefs\" has an unexpected index " + Quoted(name)};
      if (name != "prefs") continue;
      if (type != "table") return {R::Damaged, "\"prefs\" is a " + type + ", not a table"};
      const std::string sql = ColumnText(schema.get(), 3);
      for (const char* word : {"CHECK", "COLLATE", "GENERATED", "AS", "REFERENCES"})
        if (HasKeyword(sql, word))
          return {R::Damaged, std::string("table \"prefs\" has an unexpected ") + word + " clause"};
      haveTable = true;
    }
    if (rc != SQLITE_DONE) return fail(rc);
  }

  if (haveTable) {
    Stmt columns;
    if ((rc = prepare("SELECT name, type, pk FROM pragma_table_xinfo('prefs') ORDER BY cid", columns)) != SQLITE_OK)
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

    // A bad row costs that row: the rest of the player's progress is still good.
    Stmt load;
    if ((rc = prepare("SELECT key, value FROM prefs", load)) != SQLITE_OK) return fail(rc);
    int badRows = 0;
    while ((rc = sqlite3_step(load.get())) == SQLITE_ROW) {
      std::string why;
      std::string key;
      if (sqlite3_column_type(load.get(), 0) != SQLITE_TEXT) {
        why = "a row whose key is not text";
      } else {
        key = ColumnText(load.get(), 0);
        sqlite3_int64 v = sqlite3_column_int64(load.get(), 1);
        if (sqlite3_column_type(load.get(), 1) != SQLITE_INTEGER)
          why = "the value of " + Quoted(key) + ", which is not an integer";
        else if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
          why = "the value of " + Quoted(key) + ", which is out of range (" + std::to_string(v) + ")";
        else
          loaded.emplace(std::move(key), static_cast<int32_t>(v));
      }
      if (why.empty()) continue;
      if (++badRows <= kBadRowLines) Debug::LogError("prefs: skipped " + why + " in " + activePath_);
    }
    if (rc != SQLITE_DONE) return fail(rc);
    if (badRows > kBadRowLines)
      Debug::LogError("prefs: skipped " + std::to_string(badRows - kBadRowLines) + " more bad row(s) in " +
                      activePath_);
  }
  R ok;
  ok.haveTable = haveTable;
  return ok;
}

SqlitePrefStore::OpenResult SqlitePrefStore::PrepareForWriting(bool haveTable) {
  using R = OpenResult;
  int rc = SQLITE_OK;
  auto fail = [this](int code) {
    return R{MeansDamaged(code) ? R::Damaged : R::Unavailable, sqlite3_errmsg(db_), code};
  };
  auto exec = [this](const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); };
  {
    // WAL lets another process read while this one commits, and keeps a commit to one
    // sequential append.
    Stmt wal;
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode = WAL", -1, &raw, nullptr);
    wal.reset(raw);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(wal.get());
    if (rc != SQLITE_ROW) return fail(rc);
    std::string mode = ColumnText(wal.get(), 0);
    if (!SameNoCase(mode, "wal"))
      Debug::Log("prefs: " + activePath_ + " stays in journal mode " + mode + " (WAL not available here)");
  }
  // Each commit is fsynced, so a SetInt that returned true survives a power cut.
  if ((rc = exec("PRAGMA synchronous = FULL")) != SQLITE_OK) return fail(rc);

  int32_t appId = 0;
  {
    Stmt read;
    sqlite3_stmt* raw = nullptr;
    if ((rc = sqlite3_prepare_v2(db_, "PRAGMA application_id", -1, &raw, nullptr)) != SQLITE_OK) return fail(rc);
    read.reset(raw);
    if (sqlite3_step(read.get()) == SQLITE_ROW) appId = sqlite3_column_int(read.get(), 0);
  }
  if (!haveTable || appId == 0) {
    // Each file gets an id of its own, which every commit writes again (see WhyForeignWal).
    int32_t newId = appId;
    if (newId == 0) {
      std::random_device random;
      newId = static_cast<int32_t>(random() & 0x7fffffffu) | 1;
    }
    std::string sql = "BEGIN IMMEDIATE;";
    if (!haveTable) sql += std::string(kCreateTable) + ";";
    sql += "PRAGMA application_id = " + std::to_string(newId) + "; COMMIT;";
    rc = exec(sql);
    if (rc == SQLITE_OK) {
      appId = newId;
      // Into the main file at once, so the id there is what a later WAL is checked against.
      exec("PRAGMA wal_checkpoint(TRUNCATE)");
    } else {
      if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
      // Without the table nothing can be stored; without the id only the WAL check is lost.
      if (!haveTable) return fail(rc);
    }
  }

  const std::string stamp = "PRAGMA application_id = " + std::to_string(appId);
  struct {
    const char* sql;
    sqlite3_stmt** out;
  } const statements[] = {
      // IMMEDIATE takes the write lock up front, so a busy file fails before any work.
      {"BEGIN IMMEDIATE", &begin_},
      {"COMMIT", &commit_},
      {"ROLLBACK", &rollback_},
      {"INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value", &upsert_},
      {"DELETE FROM prefs", &deleteAll_},
      {appId != 0 ? stamp.c_str() : nullptr, &stamp_},
  };
  for (const auto& s : statements) {
    if (!s.sql) continue;
    rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.out, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  }
  return {};
}

void SqlitePrefStore::Close() {
  for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &deleteAll_, &stamp_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqlitePrefStore::RememberIdentity() {
  struct stat st {};
  if (stat(activePath_.c_str(), &st) == 0) {
    device_ = st.st_dev;
    inode_ = st.st_ino;
  }
}

void SqlitePrefStore::MoveAsideAndStartFresh(const std::string& why) {
  // A checkpoint on close would fold the WAL into the damaged file; keep both as they were.
  if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Close();
  cache_.clear();
  mode_ = Mode::MemoryOnly;
  fault_ = Fault::Unavailable;

  const std::string prefix = "prefs: " + activePath_ + " is damaged (" + why + ")";
  const std::string notSaved = "; progress will not be saved this session";
  const std::string dest = NextFreeName(activePath_ + ".damaged-");
  if (dest.empty()) {
    Debug::LogError(prefix + " and no free name was left to move it aside" + notSaved);
    return;
  }
  std::error_code ec;
  fs::rename(activePath_, dest, ec);
  if (ec) {
    Debug::LogError(prefix + " and could not be moved to " + dest + " (" + ec.message() + ")" + notSaved);
    return;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::string companion = activePath_ + suffix;
    if (!Exists(companion)) continue;
    fs::rename(companion, dest + suffix, ec);
    // A stale WAL next to the new file would be replayed into it, so it goes either way.
    if (ec) fs::remove(companion, ec);
    if (ec) {
      Debug::LogError(prefix + "; moved it to " + dest + " but could not remove " + companion + " (" + ec.message() +
                      ")" + notSaved);
      return;
    }
  }

  std::map<std::string, int32_t, std::less<>> fresh;
  OpenResult r = TryOpen(false, fresh);
  if (r.kind != OpenResult::Ok) {
    Close();
    Debug::LogError(prefix + "; moved it to " + dest + " but could not start a new one (" + r.message + ")" + notSaved);
    return;
  }
  RememberIdentity();
  mode_ = Mode::ReadWrite;
  fault_ = Fault::None;
  Debug::LogError(prefix + "; moved it to " + dest + " and started with empty preferences");
}

bool SqlitePrefStore::ReattachIfMoved() {
  int moved = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) moved = 0;
  struct stat st {};
  const bool gone = stat(activePath_.c_str(), &st) != 0;
  if (!moved && !gone && st.st_dev == device_ && st.st_ino == inode_) return true;

  // Closing folds this store's WAL into the file it had and removes it, so nothing of ours
  // is left to be replayed into whatever now holds the path.
  Close();
  std::string what = gone ? "was deleted" : "was replaced";
  auto lost = [&](const std::string& why) {
    Close();
    mode_ = Mode::MemoryOnly;
    fault_ = Fault::Unavailable;
    Debug::LogError("prefs: " + activePath_ + " " + what + " while the game ran, and no new file could be made (" +
                    why + "); progress will not be saved this session");
    return false;
  };
  // The values go to a file of their own first and take the path in one rename, so a kill
  // at any moment leaves either the old state or a complete new file (see AdoptRewrite).
  const std::string pending = activePath_ + kRewriteSuffix;
  std::string error;
  if (!WriteAll(pending, error)) return lost(error);

  if (gone || WhyUnusable(activePath_)) {
    // SQLite keeps the WAL of a file that has moved: it is this store's own, and every value
    // in it is in memory, but replayed into the new file it would graft old pages into it.
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(activePath_ + suffix, ec);
  } else {
    const std::string dest = NextFreeName(activePath_ + ".replaced-");
    std::error_code ec;
    if (!dest.empty()) fs::rename(activePath_, dest, ec);
    for (const char* suffix : {"-wal", "-shm"})
      if (!dest.empty() && !ec && Exists(activePath_ + suffix)) fs::rename(activePath_ + suffix, dest + suffix, ec);
    if (dest.empty() || ec) return lost("the other file could not be moved aside");
    what += "; moved the other file to " + dest;
  }
  if (!ClearPathFor(activePath_)) return lost("its path cannot be cleared");
  std::error_code ec;
  fs::rename(pending, activePath_, ec);
  if (ec) return lost(ec.message());
  SyncFolder(activePath_);

  std::map<std::string, int32_t, std::less<>> loaded;
  OpenResult r = TryOpen(false, loaded);
  if (r.kind != OpenResult::Ok) return lost(r.message);
  RememberIdentity();
  unsaved_.clear();
  unsavedClear_ = false;
  Debug::LogError("prefs: " + activePath_ + " " + what + " while the game ran; wrote back the " +
                  std::to_string(cache_.size()) + " value(s) held in memory");
  return true;
}

bool SqlitePrefStore::WriteAll(const std::string& path, std::string& error) {
  RemoveWithCompanions(path);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto failed = [&] {
    error = (db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc))) + " (" + CodeName(rc) + ")";
    SetFault(rc);
    sqlite3_close_v2(db);
    RemoveWithCompanions(path);
    return false;
  };
  if (rc != SQLITE_OK) return failed();
  std::random_device random;
  const int32_t appId = static_cast<int32_t>(random() & 0x7fffffffu) | 1;
  // A rollback journal keeps the file whole on its own: it is renamed into place alone.
  const std::string setup = "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; BEGIN; " +
                            std::string(kCreateTable) + "; PRAGMA application_id = " + std::to_string(appId) + ";";
  if ((rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return failed();
  sqlite3_stmt* insert = nullptr;
  if ((rc = sqlite3_prepare_v2(db, "INSERT INTO prefs(key, value) VALUES(?1, ?2)", -1, &insert, nullptr)) != SQLITE_OK)
    return failed();
  for (const auto& [key, value] : cache_) {
    sqlite3_bind_text64(insert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(insert, 2, value);
    rc = sqlite3_step(insert);
    sqlite3_reset(insert);
    if (rc != SQLITE_DONE) break;
  }
  sqlite3_finalize(insert);
  if (rc != SQLITE_DONE && rc != SQLITE_OK) return failed();
  if ((rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK) return failed();
  sqlite3_close_v2(db);
  return true;
}

void SqlitePrefStore::AdoptRewrite() {
  const std::string pending = activePath_ + kRewriteSuffix;
  if (!Exists(pending)) return;
  // A journal beside it means the game stopped while writing it: it is not complete.
  if (Exists(pending + "-journal")) {
    RemoveWithCompanions(pending);
    Debug::Log("prefs: removed the unfinished rewrite " + pending);
    return;
  }
  // Complete, it holds the latest values the last session had, newer than whatever is at
  // the path (which the last session found replaced).
  std::string what = "moved it into place";
  if (Exists(activePath_)) {
    const std::string dest = NextFreeName(activePath_ + ".replaced-");
    std::error_code ec;
    if (!dest.empty()) fs::rename(activePath_, dest, ec);
    for (const char* suffix : {"-wal", "-shm"})
      if (!dest.empty() && !ec && Exists(activePath_ + suffix)) fs::rename(activePath_ + suffix, dest + suffix, ec);
    if (dest.empty() || ec) return;
    what += " and moved the file it replaces to " + dest;
  }
  std::error_code ec;
  fs::rename(pending, activePath_, ec);
  if (ec) return;
  SyncFolder(activePath_);
  Debug::LogError("prefs: the last session stopped while writing back " + activePath_ + "; " + what);
}

void SqlitePrefStore::WarnNotSaving() {
  // The open already said progress is not kept; one reminder when it starts to matter
  // rather than a line per write.
  if (warnedNotSaving_) return;
  warnedNotSaving_ = true;
  Debug::LogError(mode_ == Mode::ReadOnly
                      ? "prefs: " + activePath_ + " cannot be written; progress will not be saved this session"
                      : std::string("prefs: changes are kept in memory only; progress will not be saved this session"));
}

int SqlitePrefStore::Run(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    lastError_ = std::string(sqlite3_errmsg(db_)) + " (" + CodeName(rc) + ")";
    SetFault(rc);
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc;
}

void SqlitePrefStore::SetFault(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL: fault_ = Fault::DiskFull; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: fault_ = Fault::Locked; break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: fault_ = Fault::ReadOnly; break;
    default: fault_ = Fault::Io; break;
  }
}

bool SqlitePrefStore::Flush() {
  if (!ReattachIfMoved()) {
    lastError_ = "the file was replaced or deleted and could not be made again";
    return false;
  }
  bool ok = Run(begin_) == SQLITE_DONE;
  if (ok && unsavedClear_) ok = Run(deleteAll_) == SQLITE_DONE;
  for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
    auto entry = cache_.find(*it);
    if (entry == cache_.end()) continue;
    sqlite3_bind_text64(upsert_, 1, entry->first.data(), entry->first.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, entry->second);
    ok = Run(upsert_) == SQLITE_DONE;
    if (ok && onRowWritten && !onRowWritten(entry->first)) {
      lastError_ = "the commit was failed on purpose after " + Quoted(entry->first);
      fault_ = Fault::Io;
      ok = false;
    }
  }
  if (ok && stamp_) ok = Run(stamp_) == SQLITE_DONE;
  if (ok) ok = Run(commit_) == SQLITE_DONE;
  if (!ok) {
    if (!sqlite3_get_autocommit(db_)) {
      std::string cause = std::move(lastError_);
      Fault fault = fault_;
      Run(rollback_);
      lastError_ = std::move(cause);
      fault_ = fault;
    }
    return false;
  }
  unsaved_.clear();
  unsavedClear_ = false;
  fault_ = Fault::None;
  return true;
}

bool SqlitePrefStore::FlushAndReport(std::string_view what) {
  if (Flush()) return true;
  if (mode_ != Mode::ReadWrite) return false;  // already said once, when the file was lost
  Debug::LogError("prefs: could not save " + std::string(what) + " to " + activePath_ + ": " + lastError_ + " (" +
                  std::to_string(unsaved_.size() + (unsavedClear_ ? 1 : 0)) + " unsaved, retrying on the next write)");
  return false;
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

  if (mode_ != Mode::ReadWrite) {
    batchTouched_ = batchTouched_ || inBatch_;
    WarnNotSaving();
    return false;
  }
  unsaved_.insert(it->first);
  if (inBatch_) return batchTouched_ = true;
  return FlushAndReport(Quoted(key));
}

bool SqlitePrefStore::DeleteAll() {
  cache_.clear();
  batchTouched_ = batchTouched_ || inBatch_;
  if (mode_ != Mode::ReadWrite) {
    WarnNotSaving();
    return false;
  }
  unsaved_.clear();
  unsavedClear_ = true;
  if (inBatch_) {
    batchCleared_ = true;
    return true;
  }
  return FlushAndReport("the cleared preferences");
}

void SqlitePrefStore::BeginBatch() {
  inBatch_ = true;
  batchCleared_ = false;
  batchTouched_ = false;
}

bool SqlitePrefStore::EndBatch() {
  inBatch_ = false;
  // A group that wrote nothing has nothing to lose.
  if (mode_ != Mode::ReadWrite) return !batchTouched_;
  if (unsaved_.empty() && !unsavedClear_) return true;
  const size_t changes = unsaved_.size() + (batchCleared_ ? 1 : 0);
  return FlushAndReport("a group of " + std::to_string(changes) + " change(s)");
}

std::unique_ptr<PrefStore> OpenPrefStore(const std::string& path) {
  if (path == ":memory:") return std::make_unique<MemoryPrefStore>();
  return std::make_unique<SqlitePrefStore>(path);
}

std::string DefaultPrefPath(std::string_view folder) {
  const std::string data = UserDataFolder(folder);
  if (!data.empty()) return (fs::path(data) / "prefs.db").string();
  return "./" + std::string(folder) + "-prefs.db";
}

}  // namespace engine
