/*
 * Checks the key-value stores for player progress. A typed suite runs the same rules over the
 * in-memory and the SQLite store; the rest puts the SQLite store through damaged, blocked, locked,
 * read-only, swapped and full-disk files. The usual path is to prepare a file in a TempDir, open a
 * store on it, check values, faults and the global log, then let the store close and open another
 * to see what reached the disk. Scopes therefore matter: a block's end is often the step that
 * closes the store. The log is shared, so tests clear it before counting errors.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/PrefStore.h"
#include "engine/core/World.h"
#include "engine/prefs/SqlitePrefStore.h"

namespace {

namespace fs = std::filesystem;
using engine::GlobalLog;
using engine::LogLevel;
using engine::MemoryPrefStore;
using engine::PrefStore;
using engine::SqlitePrefStore;
using Entries = std::map<std::string, int32_t, std::less<>>;

// The two ends of the stored range, where adding and reading back are most likely to go wrong.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A folder of its own for one test, removed with everything in it afterwards.
class TempDir {
 public:
  // mkdtemp replaces the X's in the string's own buffer with a unique ending and creates the
  // folder. If that fails, path_ stays empty.
  TempDir() {
    std::string pattern = (fs::path(testing::TempDir()) / "brisko-prefs-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  // An empty path_ means no folder was made, so nothing is removed. The error_code form keeps a
  // failed removal from throwing out of the destructor.
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // A copy would remove the same folder a second time, possibly while the other object still used
  // it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Reads in binary mode so the bytes compare exactly. A missing file gives an empty string, so a
// caller that needs the file to exist has to check for that.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content of the file, whatever was there before.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> ErrorLines() {
  std::vector<std::string> out;
  for (const engine::LogLine& l : GlobalLog().Lines())
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

// The first error line holding `fragment`, or empty.
std::string ErrorWith(std::string_view fragment) {
  for (const std::string& line : ErrorLines())
    if (line.find(fragment) != std::string::npos) return line;
  return {};
}

// Moves on by one character after each hit, so overlapping hits count too: "aa" occurs twice in
// "aaa".
size_t Occurrences(std::string_view text, std::string_view needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// A plain connection to the same file, standing in for another program touching it.
class RawDb {
 public:
  // Creates the file if it is absent. Opening alone takes no lock; tests hold one by running BEGIN
  // EXCLUSIVE through Exec.
  explicit RawDb(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // A failed assertion here leaves Exec alone, and the calling test goes on with the failure
  // recorded.
  void Exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << (err ? err : "");
  }

 private:
  sqlite3* db_ = nullptr;
};

// Forks at construction, before this process opens anything, so the child shares no SQLite
// state with the parent; the child waits until Run() lets it go.
class Child {
 public:
  // The body sees a copy of the parent's memory as it was at the fork. What it changes there,
  // including log lines, stays in the child; only files and the exit code come back.
  explicit Child(const std::function<int()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The child drops its own copy of the write end. With that copy open, read could not report
      // the end of the pipe when the parent closes its side.
      close(fds[1]);
      char go = 0;
      // One byte means Run() was called. If the pipe closes without a byte, the body is skipped
      // and the exit code is 99.
      bool released = read(fds[0], &go, 1) == 1;
      // _exit skips the exit handlers and buffers copied from the test process. Stores local to
      // the body are already closed by then, since the body has returned.
      _exit(released ? body() : 99);
    }
    close(fds[0]);
    go_ = fds[1];
  }
  // Closing the pipe first lets a child that was never released see the end and exit. Waiting
  // first would block for good.
  ~Child() {
    if (go_ >= 0) close(go_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Lets the child run to the end; returns its exit code.
  int Run() {
    // Works once: pid_ and go_ are set back to -1 further down, so a second call returns -1 and
    // the destructor has nothing left to do.
    if (pid_ <= 0) return -1;
    char go = 1;
    bool sent = write(go_, &go, 1) == 1;
    close(go_);
    go_ = -1;
    int status = 0;
    // Waits until the child has ended, so its writes are done and its locks released when Run()
    // returns.
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (!sent) return -2;
    // A child killed by a signal gives 128 plus the signal number, as shells do, which for SIGKILL
    // is 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
};

// ---------------------------------------------------------------------------------------
// Behaviour both stores share.

struct MemoryKind {
  // Tells the shared suite that closing this store would lose its values, so Reopened() must leave
  // it open.
  static constexpr bool kPersists = false;
  static std::unique_ptr<PrefStore> Open(const std::string&) { return std::make_unique<MemoryPrefStore>(); }
};

struct SqliteKind {
  static constexpr bool kPersists = true;
  static std::unique_ptr<PrefStore> Open(const std::string& path) { return std::make_unique<SqlitePrefStore>(path); }
};

template <typename Kind>
class PrefStoreContract : public testing::Test {
 protected:
  void SetUp() override {
    GlobalLog().Clear();
    store_ = Kind::Open(path_);
  }
  // The file store is closed and opened again so each check also covers what reached the disk.
  PrefStore& Reopened() {
    if (Kind::kPersists) {
      // The old store has to go before the new one is made. A plain assignment would build the new
      // store first, while the old one still had the file open.
      store_.reset();
      store_ = Kind::Open(path_);
    }
    return *store_;
  }

  // The order of these members matters: path_ is built from dir_, and store_, declared last, is
  // destroyed first, so the file is closed before its folder is removed.
  TempDir dir_;
  std::string path_ = dir_.File("prefs.db");
  std::unique_ptr<PrefStore> store_;
};

// No name generator: ctest names a typed test after its type (`...<MemoryKind>`) only when
// gtest numbers the instances.
using Kinds = testing::Types<MemoryKind, SqliteKind>;
TYPED_TEST_SUITE(PrefStoreContract, Kinds);

TYPED_TEST(PrefStoreContract, AbsentKeyGivesTheDefault) {
  // Inherited members need `this->` in a typed test, because the base class depends on the type
  // parameter.
  PrefStore& s = *this->store_;
  EXPECT_EQ(s.GetInt("best", 7), 7);
  // A second default, at the very end of the range, shows that the caller's value comes back and
  // not some fixed one.
  EXPECT_EQ(s.GetInt("best", kMin), kMin);
  EXPECT_FALSE(s.HasKey("best"));
  EXPECT_TRUE(s.Entries().empty());

  ASSERT_TRUE(s.SetInt("bestx", 1));
  EXPECT_FALSE(s.HasKey("best")) << "a longer key must not answer for its prefix";
  EXPECT_EQ(s.GetInt("best", 7), 7);
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TYPED_TEST(PrefStoreContract, KeepsEveryInt32AndTheLatestWrite) {
  struct Case {
    const char* key;
    int32_t value;
  };
  const Case cases[] = {{"zero", 0}, {"one", 1}, {"minus", -1}, {"min", kMin}, {"max", kMax}};
  for (const Case& c : cases) {
    // Writes a different value first, 5 for the zero case and 0 for the others, so the second
    // write has to replace something.
    ASSERT_TRUE(this->store_->SetInt(c.key, c.value == 0 ? 5 : 0)) << c.key;
    ASSERT_TRUE(this->store_->SetInt(c.key, c.value)) << c.key;
  }
  PrefStore& s = this->Reopened();
  for (const Case& c : cases) {
    EXPECT_TRUE(s.HasKey(c.key)) << c.key;
    EXPECT_EQ(s.GetInt(c.key, 12345), c.value) << c.key;
  }
  // Ten writes to five keys must leave five entries: a rewrite replaces a row and does not add
  // one.
  EXPECT_EQ(s.Entries().size(), std::size(cases));
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TYPED_TEST(PrefStoreContract, StoresHostileKeysVerbatim) {
  // The explicit lengths keep the zero bytes inside the strings. "nul", "nul" with a zero byte,
  // and "nul\0inside" must stay three separate keys, which fails if a key is cut at its first
  // zero.
  const std::string keys[] = {
      "",
      " ",
      "two words ",
      "it's",
      "\"quoted\"",
      "a;b",
      "'); DROP TABLE prefs; --",
      "?1",
      "%s %n",
      "最高分",
      "コイン🪙",
      "line\nbreak\ttab",
      std::string("nul\0inside", 10),
      std::string("nul\0", 4),
      "nul",
      std::string(5000, 'k'),
  };
  Entries expected;
  int32_t v = 1;
  for (const std::string& k : keys) {
    // Each key gets its own number, so two keys that were mixed up or merged would show in the
    // comparison.
    ASSERT_TRUE(this->store_->SetInt(k, v));
    expected[k] = v++;
  }
  PrefStore& s = this->Reopened();
  EXPECT_EQ(s.Entries(), expected);
  for (const auto& [k, value] : expected) EXPECT_EQ(s.GetInt(k, 0), value) << k;
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TYPED_TEST(PrefStoreContract, DeleteAllClearsEverythingAndTheStoreStaysUsable) {
  ASSERT_TRUE(this->store_->SetInt("coins", 120));
  ASSERT_TRUE(this->store_->SetInt("best", 9000));
  ASSERT_TRUE(this->store_->DeleteAll());
  EXPECT_FALSE(this->store_->HasKey("coins"));
  EXPECT_TRUE(this->store_->Entries().empty());
  // Opening again shows that the deletion reached the file and not just the values held in memory.
  EXPECT_TRUE(this->Reopened().Entries().empty());

  ASSERT_TRUE(this->store_->SetInt("best", 3));
  EXPECT_EQ(this->Reopened().Entries(), (Entries{{"best", 3}}));
  EXPECT_TRUE(this->store_->DeleteAll()) << "clearing an already empty store is not a failure";
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TYPED_TEST(PrefStoreContract, TransactionGroupsWritesAndNests) {
  PrefStore& s = *this->store_;
  ASSERT_TRUE(s.SetInt("coins", 1));
  {
    // While this object lives, writes take effect in memory at once and are saved together when
    // the group ends.
    PrefStore::Transaction save(s);
    EXPECT_TRUE(s.SetInt("best", 812));
    // AddInt builds on the value already in the group's view: 1 + 3 = 4.
    EXPECT_TRUE(s.AddInt("coins", 3));
    {
      PrefStore::Transaction inner(s);
      EXPECT_TRUE(s.SetInt("level", 2));
      // Nothing is final yet at this point; the outer group still decides when the writes are
      // saved.
      EXPECT_TRUE(inner.Commit()) << "an inner group only joins the outer one";
    }
    EXPECT_EQ(s.GetInt("best", 0), 812) << "values are readable before the commit";
    EXPECT_EQ(s.GetInt("coins", 0), 4);
    EXPECT_TRUE(save.Commit());
    EXPECT_TRUE(save.Commit()) << "a second commit has nothing left to do";
  }
  { PrefStore::Transaction nothing(s); }
  // Reopened() replaces the file store and leaves `s` dangling there, so `s` must not be used
  // after this.
  EXPECT_EQ(this->Reopened().Entries(), (Entries{{"best", 812}, {"coins", 4}, {"level", 2}}));
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TYPED_TEST(PrefStoreContract, AddIntStopsAtTheLimitsInsteadOfWrapping) {
  struct Case {
    std::optional<int32_t> start;
    int32_t delta;
    int32_t expected;
  };
  // An absent key counts as 0. The row kMax + kMin is 2147483647 - 2147483648 = -1, an ordinary
  // sum that must not be clamped.
  const Case cases[] = {
      {100, 3, 103},        {std::nullopt, 5, 5}, {kMax - 1, 1, kMax},
      {kMax, 1, kMax},      {kMax, kMax, kMax},   {std::nullopt, kMax, kMax},
      {kMin + 1, -5, kMin}, {kMin, kMin, kMin},   {kMax, kMin, -1},
      {-5, 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.start ? std::to_string(*c.start) : "absent") << " + " << c.delta);
    // Clears the value of the previous row, which the "absent" rows depend on.
    ASSERT_TRUE(this->store_->DeleteAll());
    if (c.start) {
      ASSERT_TRUE(this->store_->SetInt("TotalCoins", *c.start));
    }
    EXPECT_TRUE(this->store_->AddInt("TotalCoins", c.delta));
    EXPECT_EQ(this->store_->GetInt("TotalCoins", 0), c.expected);
    // The same sum through the static helper, so that the arithmetic is checked apart from the
    // storage.
    EXPECT_EQ(PrefStore::SaturatingAdd(c.start.value_or(0), c.delta), c.expected);
  }
  // The default stands for an absent counter, as the game's own defaults do.
  ASSERT_TRUE(this->store_->DeleteAll());
  EXPECT_TRUE(this->store_->AddInt("Screenshot", 1, kMax));
  // The absent counter starts from kMax, and adding 1 keeps it there.
  EXPECT_EQ(this->Reopened().GetInt("Screenshot", 0), kMax);
}

TEST(PrefStoreMemory, CountsTheCommitsAFileStoreWouldMake) {
  MemoryPrefStore s;
  s.SetInt("a", 1);
  s.DeleteAll();
  // Outside a group each call is a commit of its own, so one write and one clear make two.
  EXPECT_EQ(s.Commits(), 2u);
  {
    PrefStore::Transaction gameOver(s);
    s.SetInt("Best Score", 10);
    s.AddInt("TotalCoins", 4);
    // Declared after gameOver and so destroyed before it. Its end commits nothing; the end of the
    // outer group makes the single commit, without an explicit Commit().
    PrefStore::Transaction nested(s);
    s.SetInt("Highscore", 10);
  }
  EXPECT_EQ(s.Commits(), 3u) << "one for the whole group";
  { PrefStore::Transaction empty(s); }
  EXPECT_EQ(s.Commits(), 3u) << "a group that wrote nothing commits nothing";
}

TEST(PrefStoreMemory, PlayerPrefsReachTheWorldsStore) {
  MemoryPrefStore store;
  // The world is given the store's address, so the store is declared first and outlives it.
  engine::World world{{0, &store}};
  {
    // Groups the static calls below; leaving the block commits them.
    auto gameOver = engine::PlayerPrefs::BeginTransaction();
    engine::PlayerPrefs::SetInt("Best Score", 300);
    engine::PlayerPrefs::AddInt("TotalCoins", kMax);
    engine::PlayerPrefs::AddInt("TotalCoins", 1);
  }
  // Three calls, one commit: the group reached the store as a group.
  EXPECT_EQ(store.Commits(), 1u);
  // The second addition starts from kMax and stays there.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("TotalCoins"), kMax);
  EXPECT_TRUE(engine::PlayerPrefs::IsWritable());
  EXPECT_EQ(engine::PlayerPrefs::LastFault(), PrefStore::Fault::None);
}

// ---------------------------------------------------------------------------------------
// The file store on its own.

class PrefStoreSqlite : public testing::Test {
 protected:
  void SetUp() override { GlobalLog().Clear(); }

  TempDir dir_;
  std::string path_ = dir_.File("prefs.db");
};

TEST_F(PrefStoreSqlite, OpenPrefStorePicksTheBackendAndCreatesFolders) {
  // This special name selects the in-memory store.
  auto memory = engine::OpenPrefStore(":memory:");
  EXPECT_NE(dynamic_cast<MemoryPrefStore*>(memory.get()), nullptr);

  // None of the folders a, b and c exists yet, so opening has to create all three.
  std::string nested = dir_.File("a/b/c/prefs.db");
  {
    auto file = engine::OpenPrefStore(nested);
    auto* sqlite = dynamic_cast<SqlitePrefStore*>(file.get());
    ASSERT_NE(sqlite, nullptr);
    EXPECT_TRUE(sqlite->IsPersistent());
    EXPECT_TRUE(file->SetInt("level", 4));
  }
  // The block above has closed the first store, so this one reads what is in the file.
  EXPECT_EQ(SqlitePrefStore(nested).GetInt("level", 0), 4);
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

// Sets a variable for one scope and puts back what was there before. A null value unsets it. The
// name pointer is kept, not copied, so it has to outlive the object.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copied before the change, since setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    // A variable that was absent is removed again and not left empty, since the two states can
    // differ for other code.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PrefStorePath, DefaultFollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An empty variable counts as unset, and a relative XDG path is passed over in favour of HOME.
  // With neither usable, the file goes into the current folder. A trailing slash must not be
  // doubled.
  const Case cases[] = {
      {"/data", "/home/ann", "/data/brisko/prefs.db"},
      {"/data/", "/home/ann", "/data/brisko/prefs.db"},
      {"/data", nullptr, "/data/brisko/prefs.db"},
      {nullptr, "/home/ann", "/home/ann/.local/share/brisko/prefs.db"},
      {"", "/home/ann", "/home/ann/.local/share/brisko/prefs.db"},
      {"relative/data", "/home/ann", "/home/ann/.local/share/brisko/prefs.db"},
      {nullptr, nullptr, "./brisko-prefs.db"},
      {"", "", "./brisko-prefs.db"},
  };
  for (const Case& c : cases) {
    // Both objects end with each round, so one row's settings do not leak into the next.
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(engine::DefaultPrefPath("brisko"), c.expected)
        << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

TEST_F(PrefStoreSqlite, ValuesWrittenByAnotherProcessSurvive) {
  Child child([&] {
    SqlitePrefStore store(path_);
    // The result is worked out first, then the store closes as the body returns, before the child
    // exits.
    return store.SetInt("best", 4200) && store.SetInt("coins", -3) ? 0 : 1;
  });
  // Run() returns after the child has ended, so the parent opens a file that no one else holds.
  ASSERT_EQ(child.Run(), 0);

  SqlitePrefStore store(path_);
  EXPECT_EQ(store.Entries(), (Entries{{"best", 4200}, {"coins", -3}}));
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TEST_F(PrefStoreSqlite, ASecondGameOnTheStoreReadsButDoesNotWrite) {
  { ASSERT_TRUE(SqlitePrefStore(path_).SetInt("coins", 100)); }
  // Each game adds 3 coins to what it read; with both writing, one addition would be lost.
  Child second([&] {
    // The numbers returned below say which check failed, since an assertion in the child would not
    // reach the parent's test result.
    SqlitePrefStore store(path_);
    if (store.IsWritable() || store.LastFault() != PrefStore::Fault::InUse) return 1;
    if (store.GetInt("coins", 0) != 100) return 2;
    if (store.AddInt("coins", 3)) return 3;
    if (ErrorWith("in use by another game").empty()) return 4;
    // The refused addition still counts for this session, 100 + 3 in memory, though it is not
    // saved.
    return store.GetInt("coins", 0) == 103 ? 0 : 5;
  });
  {
    // The child was forked before this store opened, but runs only at the Run() below, while this
    // store holds the file.
    SqlitePrefStore first(path_);
    ASSERT_TRUE(first.IsWritable());
    ASSERT_EQ(second.Run(), 0);
    ASSERT_TRUE(first.AddInt("coins", 3));
  }
  // 100 + 3 from the first game alone. The second game's 103 stayed in its memory.
  EXPECT_EQ(SqlitePrefStore(path_).GetInt("coins", 0), 103);

  // One after the other, both additions land.
  Child later([&] { return SqlitePrefStore(path_).AddInt("coins", 3) ? 0 : 1; });
  ASSERT_EQ(later.Run(), 0);
  EXPECT_EQ(SqlitePrefStore(path_).GetInt("coins", 0), 106);
  // The second game's complaint went to the log in its own process, so the log here stays empty.
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

// Each writes a file the store must refuse to trust.
struct Damage {
  // Used both in the printed description and as the suffix of the test name, so it has to be a
  // single word of letters.
  const char* name;
  std::function<void(const std::string& path)> make;
};
// Test listings and failures name the damage, not the struct's bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// The connection closes on return, so the file is complete before a store opens it.
void WithSql(const std::string& path, const char* sql) {
  RawDb db(path);
  db.Exec(sql);
}

const Damage kDamages[] = {
    {"NotADatabase",
     [](const std::string& p) {
       // 300 repeats of 19 bytes give 5700, long enough that the file is rejected for its content
       // and not for being too short.
       std::string junk;
       for (int i = 0; i < 300; ++i) junk += "not a database \x01\x02\xff ";
       WriteBytes(p, junk);
     }},
    {"ShortJunk", [](const std::string& p) { WriteBytes(p, "SQLite format 3"); }},
    {"CorruptPages",
     [](const std::string& p) {
       {
         // 400 long keys spread the data over several pages. The block closes the store so that
         // SQLite folds its WAL into the main file before the bytes are read.
         SqlitePrefStore store(p);
         for (int i = 0; i < 400; ++i) store.SetInt("key-" + std::to_string(i) + std::string(40, 'x'), i);
       }
       // Page 1 with the header and schema stays whole, so the file still looks like a proper
       // store until its rows or index are read.
       std::string bytes = ReadBytes(p);
       // Wreck pages 2 and 3 (the table and its key index), leaving the header intact.
       for (size_t i = 4096; i < 3 * 4096 && i < bytes.size(); i += 7) bytes[i] = '\xA5';
       WriteBytes(p, bytes);
     }},
    {"WrongColumns", [](const std::string& p) { WithSql(p, "CREATE TABLE prefs(name TEXT, score REAL)"); }},
    {"KeyNotPrimary",
     [](const std::string& p) { WithSql(p, "CREATE TABLE prefs(key TEXT NOT NULL, value INTEGER NOT NULL)"); }},
    {"PrefsIsAView",
     [](const std::string& p) {
       // The view answers a SELECT just as the table would, so reading alone does not reveal the
       // difference.
       WithSql(p, "CREATE TABLE t(key TEXT PRIMARY KEY, value INTEGER); CREATE VIEW prefs AS SELECT * FROM t");
     }},
    {"TriggerOnTheTable",
     [](const std::string& p) {
       // The trigger empties the table after each insert: a save would appear to succeed and leave
       // nothing behind.
       WithSql(p,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
               "CREATE TRIGGER t AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;"
               "INSERT INTO prefs VALUES('best', 1)");
     }},
    {"ViewBesideTheTable",
     [](const std::string& p) {
       // The table itself is right here; the file is refused for holding something besides it.
       WithSql(p,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
               "CREATE VIEW v AS SELECT key FROM prefs");
     }},
    {"CheckConstraint",
     [](const std::string& p) {
       // This would accept small values and refuse a perfectly good score of 10.
       WithSql(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL CHECK (value < 10))");
     }},
    {"TableCheck",
     [](const std::string& p) {
       // The same kind of rule written on the table instead of a column. "best" has four letters
       // and would be refused.
       WithSql(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL, CHECK(length(key) < 4))");
     }},
    {"KeyFoldsCase",
     [](const std::string& p) {
       // With NOCASE, "best" and "Best" would be one row, while the stores treat them as two keys.
       WithSql(p, "CREATE TABLE prefs(key TEXT COLLATE NOCASE PRIMARY KEY NOT NULL, value INTEGER NOT NULL)");
     }},
    {"ExtraIndex",
     [](const std::string& p) {
       // Two keys could not hold the same number, so a valid write might fail or push out another
       // key.
       WithSql(p,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
               "CREATE UNIQUE INDEX one_each ON prefs(value)");
     }},
    {"GeneratedColumn",
     [](const std::string& p) {
       // The two expected columns are fine; the third, computed one makes the table differ from
       // the store's own.
       WithSql(p,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL,"
               " twice INTEGER GENERATED ALWAYS AS (value * 2))");
     }},
};

class PrefStoreDamaged : public testing::TestWithParam<Damage> {
 protected:
  void SetUp() override { GlobalLog().Clear(); }

  TempDir dir_;
  std::string path_ = dir_.File("prefs.db");
};

INSTANTIATE_TEST_SUITE_P(PrefStoreSqlite, PrefStoreDamaged, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_P(PrefStoreDamaged, IsMovedAsideAndReplacedByAnEmptyStore) {
  GetParam().make(path_);
  // Kept so the moved file can later be compared byte for byte.
  const std::string original = ReadBytes(path_);
  ASSERT_FALSE(original.empty());
  // Preparing the damage may itself use a store that logs, and the count below must cover the
  // opening alone.
  GlobalLog().Clear();

  // The folder is new, so the first number is free.
  const std::string moved = path_ + ".damaged-1";
  {
    SqlitePrefStore store(path_);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_EQ(store.GetInt("best", -1), -1);

    std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(moved), std::string::npos) << errors[0];
    // The new name begins with the old path, so it counts as one hit by itself. The second hit is
    // the original file.
    EXPECT_GE(Occurrences(errors[0], path_), 2u) << "names both the file and where it went: " << errors[0];

    EXPECT_TRUE(store.SetInt("best", 10));
  }
  // The damaged file is renamed as it is, not repaired or cut, so its contents can still be
  // recovered by hand.
  EXPECT_EQ(ReadBytes(moved), original);
  GlobalLog().Clear();
  EXPECT_EQ(SqlitePrefStore(path_).Entries(), (Entries{{"best", 10}}));
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u) << "the replacement file is healthy";
}

TEST_F(PrefStoreSqlite, EachDamagedFileGetsTheNextFreeName) {
  // Opening the store in the block below moves this file to .damaged-1 and puts an empty store at
  // the path.
  WriteBytes(path_, "first bad file");
  { SqlitePrefStore store(path_); }
  // Overwrites that new store, so the next opening finds damage again and has to take number 2.
  WriteBytes(path_, "second bad file");
  // A gap further on must not be skipped to.
  WriteBytes(path_ + ".damaged-3", "someone else's");
  { SqlitePrefStore store(path_); }

  EXPECT_EQ(ReadBytes(path_ + ".damaged-1"), "first bad file");
  EXPECT_EQ(ReadBytes(path_ + ".damaged-2"), "second bad file");
  // A file that already bears such a name is left untouched.
  EXPECT_EQ(ReadBytes(path_ + ".damaged-3"), "someone else's");
  // One error for each of the two damaged files.
  EXPECT_EQ(GlobalLog().ErrorCount(), 2u);
}

TEST_F(PrefStoreSqlite, DamagedFileTakesItsJournalFilesAlong) {
  // The file and its two companions are put in place before any store opens, as a broken save
  // folder would look.
  WriteBytes(path_, "garbage in the main file");
  WriteBytes(path_ + "-wal", "wal bytes");
  WriteBytes(path_ + "-shm", "shm bytes");
  {
    SqlitePrefStore store(path_);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(store.SetInt("best", 1));
  }
  // The suffix goes after the new name, because SQLite finds a WAL by adding "-wal" to the
  // database name. This way the moved pair still belongs together.
  EXPECT_EQ(ReadBytes(path_ + ".damaged-1-wal"), "wal bytes");
  // The -shm is only an index SQLite rebuilds on every open, so its bytes are not kept.
  EXPECT_TRUE(fs::exists(path_ + ".damaged-1-shm"));
  // Had the old WAL stayed at the path, it would have lain beside the new store.
  EXPECT_EQ(SqlitePrefStore(path_).Entries(), (Entries{{"best", 1}}));
}

TEST_F(PrefStoreSqlite, UnusablePathKeepsTheGameRunningInMemory) {
  struct Case {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // returns the path to open
  };
  const Case cases[] = {
      {"parent is a file",
       [](const TempDir& d) {
         // A plain file stands where the folder should be, so no folder can be created and no
         // database opened inside it.
         WriteBytes(d.File("blocker"), "plain file");
         return d.File("blocker/prefs.db");
       }},
      {"no path", [](const TempDir&) { return std::string(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case, so the blocker of one cannot affect the other.
    TempDir dir;
    std::string path = c.make(dir);
    GlobalLog().Clear();

    SqlitePrefStore store(path);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(store.IsWritable());
    EXPECT_EQ(store.LastFault(), PrefStore::Fault::Unavailable);
    std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("will not be saved"), std::string::npos) << errors[0];

    // False means "not saved". The value itself is kept, as the reads below show.
    EXPECT_FALSE(store.SetInt("best", 5)) << "nothing reached the disk";
    EXPECT_FALSE(store.SetInt("coins", 6));
    EXPECT_EQ(store.GetInt("best", 0), 5);
    EXPECT_EQ(store.GetInt("coins", 0), 6);
    // One error came from opening and one from the first failed write; the second failed write
    // adds none.
    EXPECT_EQ(GlobalLog().ErrorCount(), 2u) << "one reminder, not a line per write";
    // Also reported as not saved, though the values in memory are gone.
    EXPECT_FALSE(store.DeleteAll());
    EXPECT_TRUE(store.Entries().empty());
  }
}

TEST_F(PrefStoreSqlite, OpensNormallyWhileAnotherConnectionHoldsTheWriteLock) {
  { ASSERT_TRUE(SqlitePrefStore(path_).SetInt("best", 77)); }
  RawDb other(path_);
  // The store keeps its file in WAL mode, where this lock stops other writers but not readers.
  // That is why opening and reading can still work.
  other.Exec("BEGIN EXCLUSIVE");

  SqlitePrefStore store(path_);
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_EQ(store.GetInt("best", 0), 77);
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
  EXPECT_FALSE(fs::exists(path_ + ".damaged-1")) << "a locked file is not a damaged one";
  other.Exec("ROLLBACK");
}

TEST_F(PrefStoreSqlite, LockedWriteFailsLoudlyAndIsRetriedOnTheNextWrite) {
  {
    SqlitePrefStore store(path_);
    ASSERT_TRUE(store.SetInt("coins", 1));

    RawDb other(path_);
    // Taken after the store's first successful write, so the failures below come from the lock
    // alone.
    other.Exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(store.SetInt("best", 500));
    // Replaces the waiting 500: only the latest value of a key is kept for the retry.
    EXPECT_FALSE(store.SetInt("best", 600));
    EXPECT_FALSE(store.SetInt("level\n2", 3));

    std::vector<std::string> errors = ErrorLines();
    // A lock is expected to pass, so each refused write is logged, unlike the single reminder for
    // a store that cannot save at all.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("\"best\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("locked"), std::string::npos) << "carries SQLite's reason: " << errors[0];
    EXPECT_NE(errors[2].find("level"), std::string::npos) << errors[2];
    EXPECT_EQ(errors[2].find('\n'), std::string::npos) << "a key must not split the log line";
    EXPECT_EQ(store.GetInt("best", 0), 600);
    // The key keeps its line break in the store; only the logged form of it is changed.
    EXPECT_EQ(store.GetInt("level\n2", 0), 3);

    other.Exec("COMMIT");
    // Writing "coins" also brings along the two keys still waiting, so its success means that
    // these are saved too.
    EXPECT_TRUE(store.SetInt("coins", 2));
  }
  EXPECT_EQ(SqlitePrefStore(path_).Entries(), (Entries{{"best", 600}, {"coins", 2}, {"level\n2", 3}}));
}

TEST_F(PrefStoreSqlite, LockedDeleteAllIsRetriedBeforeLaterWrites) {
  {
    SqlitePrefStore store(path_);
    ASSERT_TRUE(store.SetInt("coins", 1));
    ASSERT_TRUE(store.SetInt("best", 2));

    RawDb other(path_);
    other.Exec("BEGIN EXCLUSIVE");
    // The clearing applies in memory at once and is remembered for the file.
    EXPECT_FALSE(store.DeleteAll());
    EXPECT_EQ(GlobalLog().ErrorCount(), 1u);
    EXPECT_TRUE(store.Entries().empty());
    other.Exec("COMMIT");

    // The waiting clear must run before this write. Left out, the old coins would come back; run
    // afterwards, it would wipe the new 9.
    EXPECT_TRUE(store.SetInt("best", 9));
  }
  EXPECT_EQ(SqlitePrefStore(path_).Entries(), (Entries{{"best", 9}}));
}

TEST_F(PrefStoreSqlite, UnsavedWriteIsSavedOnCloseOnceTheLockIsGone) {
  {
    // Declared before the store and so closed after it. The lock itself is already released by the
    // COMMIT below.
    RawDb other(path_);
    SqlitePrefStore store(path_);
    other.Exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(store.SetInt("best", 42));
    // No further write follows, so only the closing of the store can save the waiting value.
    other.Exec("COMMIT");
  }
  EXPECT_EQ(SqlitePrefStore(path_).GetInt("best", 0), 42);
}

TEST_F(PrefStoreSqlite, WriteStillLockedAtCloseIsReportedAsLost) {
  // Lives outside the block, so its lock is still held while the store closes.
  RawDb other(path_);
  {
    SqlitePrefStore store(path_);
    other.Exec("BEGIN EXCLUSIVE");
    EXPECT_FALSE(store.SetInt("best", 42));
    // Drops the error of the failed write, leaving just what the store says as it closes.
    GlobalLog().Clear();
  }
  std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("lost"), std::string::npos) << errors[0];
  other.Exec("ROLLBACK");
}

TEST_F(PrefStoreSqlite, ABadRowCostsThatRowAlone) {
  // SQLite allows NULL in a text primary key unless NOT NULL is given, which makes the NULL row
  // possible. The two large numbers lie one step outside the int32 range at each end.
  WithSql(path_,
          "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
          "INSERT INTO prefs VALUES('coins', 120), ('best', 'lots'), ('half', 1.5), ('huge', 2147483648),"
          " ('tiny', -2147483649), (NULL, 7), ('level', 4)");
  GlobalLog().Clear();
  {
    SqlitePrefStore store(path_);
    EXPECT_TRUE(store.IsWritable());
    EXPECT_EQ(store.Entries(), (Entries{{"coins", 120}, {"level", 4}}));
    const char* expectedLines[] = {"\"best\", which is not an integer", "\"half\", which is not an integer",
                                   "\"huge\", which is out of range", "\"tiny\", which is out of range",
                                   "key is not text"};
    for (const char* fragment : expectedLines) EXPECT_NE(ErrorWith(fragment), "") << fragment;
    // One line for each of the five bad rows, and no more.
    EXPECT_EQ(GlobalLog().ErrorCount(), std::size(expectedLines));
    // The unreadable row still occupies the key in the file, so this write has to replace it and
    // not just insert.
    EXPECT_TRUE(store.SetInt("best", 9)) << "a skipped key can be written again";
  }
  EXPECT_FALSE(fs::exists(path_ + ".damaged-1"));
  GlobalLog().Clear();
  EXPECT_EQ(SqlitePrefStore(path_).GetInt("best", 0), 9);

  // Many bad rows are counted, not listed one per line.
  RawDb db(path_);
  // The recursive query counts from 1 to 200 and adds bad1 to bad200, each with text where a
  // number belongs.
  db.Exec(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
      " INSERT INTO prefs SELECT 'bad' || i, 'x' FROM n");
  GlobalLog().Clear();
  SqlitePrefStore store(path_);
  EXPECT_EQ(store.Entries(), (Entries{{"best", 9}, {"coins", 120}, {"level", 4}}));
  // A limit and not an exact count: how many rows are named before the summary is left to the
  // store.
  EXPECT_LE(GlobalLog().ErrorCount(), 8u);
  EXPECT_NE(ErrorWith("more bad row"), "");
}

// Something at the path, or at one of the files SQLite keeps beside it, that is not a file.
struct InTheWay {
  // As with Damage, this also becomes part of the test name and must be a single word.
  const char* name;
  const char* suffix;  // which of the store's files it stands in for
  std::function<void(const std::string& at)> make;
};

const InTheWay kInTheWay[] = {
    {"Directory", "",
     [](const std::string& at) {
       // The file inside shows later that the folder was moved with its contents, not emptied or
       // made anew.
       fs::create_directories(at);
       WriteBytes(at + "/keep.txt", "keep");
     }},
    {"DanglingSymlink", "", [](const std::string& at) { fs::create_symlink(at + "-nowhere", at); }},
    {"SymlinkLoop", "", [](const std::string& at) { fs::create_symlink(at, at); }},
    {"Fifo", "", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); }},
    {"Device", "", [](const std::string& at) { fs::create_symlink("/dev/null", at); }},
    {"DirectoryForTheWal", "-wal", [](const std::string& at) { fs::create_directories(at + "/inside"); }},
    {"DirectoryForTheShm", "-shm", [](const std::string& at) { fs::create_directories(at); }},
};

void PrintTo(const InTheWay& w, std::ostream* os) { *os << w.name; }

class PrefStoreInTheWay : public testing::TestWithParam<InTheWay> {
 protected:
  void SetUp() override { GlobalLog().Clear(); }

  TempDir dir_;
  std::string path_ = dir_.File("prefs.db");
};

INSTANTIATE_TEST_SUITE_P(PrefStoreSqlite, PrefStoreInTheWay, testing::ValuesIn(kInTheWay),
                         [](const testing::TestParamInfo<InTheWay>& info) { return std::string(info.param.name); });

TEST_P(PrefStoreInTheWay, IsSetAsideAndTheStoreWorks) {
  // With an empty suffix this is the database path itself, otherwise the -wal or -shm path beside
  // it.
  const std::string blocked = path_ + GetParam().suffix;
  GetParam().make(blocked);
  struct stat before {};
  // lstat looks at the link itself. Following it would fail for the dangling link and for the
  // loop.
  ASSERT_EQ(lstat(blocked.c_str(), &before), 0);
  const std::string aside = blocked + ".unusable-1";
  {
    SqlitePrefStore store(path_);
    EXPECT_TRUE(store.IsWritable());
    // The obstacle is moved so that the store can keep its usual place, and no alternative path is
    // used.
    EXPECT_EQ(store.ActivePath(), path_);
    std::string line = ErrorWith(aside);
    EXPECT_NE(line, "") << "says where it went";
    EXPECT_NE(line.find(blocked + " was "), std::string::npos) << line;
    EXPECT_TRUE(store.SetInt("best", 5));
  }
  // Moved as it was: a link stays a link (its target untouched), a folder keeps its contents.
  struct stat after {};
  ASSERT_EQ(lstat(aside.c_str(), &after), 0);
  // The same inode number means the thing was renamed, not copied and deleted.
  EXPECT_EQ(after.st_ino, before.st_ino);
  if (std::string(GetParam().name) == "Directory") {
    EXPECT_EQ(ReadBytes(aside + "/keep.txt"), "keep");
  }
  GlobalLog().Clear();
  // A second launch finds a normal store, with nothing left to set aside or report.
  EXPECT_EQ(SqlitePrefStore(path_).Entries(), (Entries{{"best", 5}}));
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TEST_F(PrefStoreSqlite, APathThatCannotBeMovedGivesAStoreBesideIt) {
  // A folder named with a trailing "/." cannot be renamed; it is kept, and so is the progress.
  fs::create_directories(dir_.File("saves"));
  WriteBytes(dir_.File("saves/keep.txt"), "keep");
  const std::string path = dir_.File("saves") + "/.";
  {
    SqlitePrefStore store(path);
    EXPECT_TRUE(store.IsWritable());
    // The name is formed by plain appending, so "saves/." becomes the file "..alt" inside the
    // folder.
    EXPECT_EQ(store.ActivePath(), path + ".alt");
    EXPECT_NE(ErrorWith("keeping progress in " + store.ActivePath()), "");
    EXPECT_TRUE(store.SetInt("best", 6));
  }
  EXPECT_EQ(ReadBytes(dir_.File("saves/keep.txt")), "keep");
  // The folder is still in the way here, so the store must arrive at the same alternative again,
  // or each launch would begin from nothing.
  SqlitePrefStore again(path);
  EXPECT_EQ(again.GetInt("best", 0), 6) << "the next launch finds the same store";
}

// Runs `body` in a child that cannot override file permissions (root can).
int AsUnprivilegedChild(const std::function<int()>& body) {
  Child child([&] {
    // The group is given up before the user, because a process that is no longer root may not
    // change its group. Exit code 90 tells a failure here apart from the body's own codes.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 90;
    return body();
  });
  return child.Run();
}

TEST_F(PrefStoreSqlite, ReadOnlyStoreShowsTheProgressAndSaysItCannotSave) {
  struct Case {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
  };
  // The two ways to be read-only differ for SQLite: in the first it cannot create its companion
  // files beside the database, in the second it cannot write the database itself.
  const Case cases[] = {{"read-only folder", 0555, 0644}, {"read-only file", 0777, 0444}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
      // The block closes the store before the permissions change, so the values are in the main
      // file and no companion file is needed to find them.
      SqlitePrefStore store(path);
      ASSERT_TRUE(store.SetInt("best", 812));
      ASSERT_TRUE(store.SetInt("coins", 40));
    }
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes[18], 2) << "the file is in WAL mode, the case that read as defaults before";
    fs::permissions(path, static_cast<fs::perms>(c.fileMode));
    fs::permissions(fs::path(path).parent_path(), static_cast<fs::perms>(c.folderMode));

    int rc = AsUnprivilegedChild([&] {
      // The child inherited the parent's log, so it starts from an empty one for its own count.
      GlobalLog().Clear();
      SqlitePrefStore store(path);
      if (store.Entries() != Entries{{"best", 812}, {"coins", 40}}) {
        for (const std::string& line : ErrorLines()) fprintf(stderr, "%s\n", line.c_str());
        return 1;
      }
      if (store.IsWritable() || store.LastFault() != PrefStore::Fault::ReadOnly) return 2;
      if (ErrorWith("read-only").empty()) return 3;
      // The refused 900 is still what the running game reads.
      if (store.SetInt("best", 900) || store.GetInt("best", 0) != 900) return 4;
      // One line for opening read-only and one for the refused write.
      return GlobalLog().ErrorCount() == 2 ? 0 : 5;
    });
    EXPECT_EQ(rc, 0);
    // The owner's rights come back so that the store below can open normally and TempDir can
    // delete the folder.
    fs::permissions(fs::path(path).parent_path(), fs::perms::owner_all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(SqlitePrefStore(path).Entries(), (Entries{{"best", 812}, {"coins", 40}}));
  }
}

// What happens to the file behind the running game's back.
struct Swap {
  const char* name;
  // Part of the log line that tells a deletion apart from a replacement.
  const char* logged;
  std::function<void(const std::string& path, const TempDir& dir)> make;
  bool keepsOther;  // a foreign file is set aside as .replaced-1
};

const Swap kSwaps[] = {
    {"Deleted", "was deleted", [](const std::string& p, const TempDir&) { fs::remove(p); }, false},
    {"DeletedWithItsJournals", "was deleted",
     [](const std::string& p, const TempDir&) {
       for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(p + suffix);
     },
     false},
    {"ReplacedByAnotherStore", "was replaced",
     [](const std::string& p, const TempDir& d) {
       // A valid store with its own "best", so it cannot be recognised by damage, only by not
       // being the file that was open.
       const std::string other = d.File("backup.db");
       { SqlitePrefStore(other).SetInt("best", 1); }
       fs::rename(other, p);
     },
     true},
    {"ReplacedByJunk", "was replaced",
     [](const std::string& p, const TempDir& d) {
       WriteBytes(d.File("junk"), "not a database at all");
       // Renaming over the path puts a different file there, while the running store still has the
       // old one open.
       fs::rename(d.File("junk"), p);
     },
     true},
    {"ReplacedByAFolder", "was replaced",
     [](const std::string& p, const TempDir&) {
       // A folder cannot be created where a file is, so the file goes first.
       fs::remove(p);
       fs::create_directories(p);
     },
     false},
};

void PrintTo(const Swap& s, std::ostream* os) { *os << s.name; }

class PrefStoreSwapped : public testing::TestWithParam<Swap> {
 protected:
  void SetUp() override { GlobalLog().Clear(); }

  TempDir dir_;
  std::string path_ = dir_.File("prefs.db");
};

INSTANTIATE_TEST_SUITE_P(PrefStoreSqlite, PrefStoreSwapped, testing::ValuesIn(kSwaps),
                         [](const testing::TestParamInfo<Swap>& info) { return std::string(info.param.name); });

TEST_P(PrefStoreSwapped, TheGameWritesEveryValueBack) {
  std::string foreign;
  {
    SqlitePrefStore store(path_);
    ASSERT_TRUE(store.SetInt("best", 4200));
    ASSERT_TRUE(store.SetInt("coins", 77));
    // Done while the store is open. Its handle still leads to the old file, so writing on without
    // a check would save into a file that no path reaches.
    GetParam().make(path_, dir_);
    // Read before the next write, since that write moves the file away.
    if (GetParam().keepsOther) foreign = ReadBytes(path_);

    EXPECT_TRUE(store.SetInt("level", 3));
    std::string line = ErrorWith(GetParam().logged);
    EXPECT_NE(line, "") << "logged";
    // The three are best, coins and the level just being written: the whole set is restored, not
    // the latest change alone.
    EXPECT_NE(line.find("wrote back the 3 value(s)"), std::string::npos) << line;
    const size_t errors = GlobalLog().ErrorCount();
    EXPECT_TRUE(store.SetInt("level", 4));
    // Once the file is written back it is the known one again, so the next write has nothing to
    // report.
    EXPECT_EQ(GlobalLog().ErrorCount(), errors) << "noticed once";
  }
  if (GetParam().keepsOther) {
    EXPECT_EQ(ReadBytes(path_ + ".replaced-1"), foreign);
  }
  GlobalLog().Clear();
  SqlitePrefStore reopened(path_);
  // best is 4200 from the running game, not the 1 found in the replacement file.
  EXPECT_EQ(reopened.Entries(), (Entries{{"best", 4200}, {"coins", 77}, {"level", 4}}));
  EXPECT_EQ(GlobalLog().ErrorCount(), 0u);
}

TEST_F(PrefStoreSqlite, AWriteBackCutShortIsFinishedOrDroppedAtTheNextLaunch) {
  struct Case {
    const char* name;
    bool finished;   // the new file was complete when the game stopped
    bool pathTaken;  // the replaced file was still at the path
  };
  const Case cases[] = {
      {"complete, path still taken", true, true}, {"complete, path free", true, false}, {"unfinished", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    // The name under which a write-back builds its new file before putting it in place.
    const std::string rewrite = path + ".rewrite";
    if (c.pathTaken) {
      ASSERT_TRUE(SqlitePrefStore(path).SetInt("best", 1));
    }
    // A real store makes the file, and closing it leaves a complete database without a journal.
    ASSERT_TRUE(SqlitePrefStore(rewrite).SetInt("best", 4200));
    // A journal beside the new file is the sign that writing it had not finished, so its contents
    // must not be used.
    if (!c.finished) WriteBytes(rewrite + "-journal", "a journal SQLite had not finished with");
    const std::string taken = c.pathTaken ? ReadBytes(path) : std::string();
    GlobalLog().Clear();

    SqlitePrefStore store(path);
    // The complete file wins over the 1 still at the path. The unfinished one is dropped and the
    // old value stays.
    EXPECT_EQ(store.GetInt("best", 0), c.finished ? 4200 : 1);
    EXPECT_FALSE(fs::exists(rewrite));
    if (c.finished && c.pathTaken) {
      EXPECT_EQ(ReadBytes(path + ".replaced-1"), taken) << "the file it replaces is kept";
    }
    // Finishing the job is reported, since a file may have been moved; dropping an unfinished one
    // is silent.
    EXPECT_EQ(GlobalLog().ErrorCount(), c.finished ? 1u : 0u) << testing::PrintToString(ErrorLines());
  }
}

TEST_F(PrefStoreSqlite, AKillAtAnyMomentOfAWriteBackLosesNothingCommitted) {
  // The child deletes its own file now and then, as another program might, and keeps
  // writing, telling the parent each value it saved (and each deletion, as a negative
  // number); the parent kills it at a different moment each round.
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    // Carries the child's messages: i once value i is saved, and -i just before the file is
    // deleted.
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    // No store is open in the parent here, so the child does not inherit any SQLite state.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(acks[0]);
      SqlitePrefStore store(path);
      // The loop has no end of its own. The child leaves by _exit or by being killed, and so never
      // runs on into the parent's part of the test.
      for (int32_t i = 1;; ++i) {
        if (i % 3 == 0) {
          int32_t deleted = -i;
          // Sent before the removal, so the parent knows of it even when the kill falls between
          // the two. For i = 3 the messages are -3 and then 3.
          if (write(acks[1], &deleted, sizeof deleted) != sizeof deleted) _exit(2);
          fs::remove(path);
        }
        if (!store.SetInt("n", i) || !store.SetInt("key-" + std::to_string(i), i)) _exit(1);
        // Sent only after both writes succeeded, so each positive number is a promise the file has
        // to keep.
        if (write(acks[1], &i, sizeof i) != sizeof i) _exit(2);
      }
    }
    // With this copy of the write end open, the reading loop after the kill would never see the
    // end of the pipe.
    close(acks[1]);
    int32_t last = 0;
    int32_t message = 0;
    // The target moves from 10 saved values in the first round to 65 in the twelfth, so the kill
    // falls at different points.
    for (int32_t got = 0; last < 10 + 5 * round && read(acks[0], &got, sizeof got) == sizeof got;) {
      message = got;
      if (got > 0) last = got;
    }
    kill(pid, SIGKILL);
    // Reads what was still in the pipe. Those values were saved before the child died and must
    // count as well.
    for (int32_t got = 0; read(acks[0], &got, sizeof got) == sizeof got;) {
      message = got;
      if (got > 0) last = got;
    }
    close(acks[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal exit would mean that a write or a message failed, and then the checks below would
    // prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed on its own: " << status;

    GlobalLog().Clear();
    SqlitePrefStore store(path);
    EXPECT_TRUE(store.IsWritable());
    EXPECT_FALSE(fs::exists(path + ".damaged-1")) << testing::PrintToString(ErrorLines());
    // Killed between a deletion and its write-back, the values went with the deleted file;
    // otherwise every saved value is there. Never a part of them.
    if (message < 0 && store.Entries().empty()) continue;
    // "n" may be ahead of the last message, because the child can die after saving a value and
    // before reporting it.
    EXPECT_GE(store.GetInt("n", 0), last) << testing::PrintToString(ErrorLines());
    for (int32_t i = 1; i <= last; ++i) ASSERT_EQ(store.GetInt("key-" + std::to_string(i), 0), i) << i;
  }
}
TEST_F(PrefStoreSqlite, AGroupWaitsForItsCommitAndAFailedOneIsRetried) {
  {
    SqlitePrefStore store(path_);
    ASSERT_TRUE(store.SetInt("coins", 1));
    RawDb other(path_);
    // Held before the group begins, so a write that went to the disk early would fail and be
    // logged.
    other.Exec("BEGIN EXCLUSIVE");
    {
      PrefStore::Transaction gameOver(store);
      // True here means accepted into the group; whether it is saved shows at the commit.
      EXPECT_TRUE(store.SetInt("Best Score", 812));
      EXPECT_TRUE(store.AddInt("coins", 5));
      EXPECT_EQ(GlobalLog().ErrorCount(), 0u) << "nothing reaches the disk before the commit";
      EXPECT_FALSE(gameOver.Commit());
    }
    std::vector<std::string> errors = ErrorLines();
    // Counted after the group object is gone, so its destructor has not reported the same failure
    // again.
    ASSERT_EQ(errors.size(), 1u) << "one line for the group";
    EXPECT_NE(errors[0].find("group of 2"), std::string::npos) << errors[0];
    EXPECT_EQ(store.LastFault(), PrefStore::Fault::Locked);
    EXPECT_EQ(store.GetInt("Best Score", 0), 812);
    EXPECT_EQ(store.GetInt("coins", 0), 6);

    other.Exec("COMMIT");
    // This single write carries the waiting group with it, and its success also clears the fault.
    EXPECT_TRUE(store.SetInt("level", 1));
    EXPECT_EQ(store.LastFault(), PrefStore::Fault::None);
  }
  EXPECT_EQ(SqlitePrefStore(path_).Entries(), (Entries{{"Best Score", 812}, {"coins", 6}, {"level", 1}}));
}

// Wraps the system's file layer for SQLite; while Fill(true), every write fails the way a
// full disk fails.
class FullDisk {
 public:
  FullDisk() {
    // A null name asks for SQLite's default file layer, to which the wrapper passes its calls on.
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "brisko-full-disk";
    // SQLite reserves this many bytes for each file it opens: the wrapper's own part, with the
    // real layer's part right behind it.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &Open;
    vfs_.pNext = nullptr;
    // The 1 makes this the default layer, so a store opened from now on uses it without being
    // told.
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullDisk() {
    // Stores opened through the wrapper must be closed by now. The flag is static and would
    // otherwise stay set for the next object.
    sqlite3_vfs_unregister(&vfs_);
    full_ = false;
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  void Fill(bool full) { full_ = full; }

 private:
  // `base` has to come first, because SQLite holds a pointer to it and Real() casts that pointer
  // back to File.
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* out, int flags, int* outFlags) {
    auto* f = reinterpret_cast<File*>(out);
    // The real file lives directly behind this struct, in the space added to szOsFile.
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    // Null marks the file as not open, so SQLite will not call close on it if the real open fails.
    f->base.pMethods = nullptr;
    int rc = real_->xOpen(real_, name, f->real, flags, outFlags);
    if (!f->real->pMethods) return rc;
    // Filled from the first file that opens, with version 0 meaning not yet filled. Later files
    // share the table, which works because each call goes on through that file's own methods.
    if (methods_.iVersion == 0) {
      methods_ = *f->real->pMethods;
      // The real methods must be given the real file object, so each forwarder swaps the pointer
      // before passing the call on.
      methods_.xClose = [](sqlite3_file* file) { return Real(file)->pMethods->xClose(Real(file)); };
      methods_.xRead = [](sqlite3_file* file, void* buf, int n, sqlite3_int64 at) {
        return Real(file)->pMethods->xRead(Real(file), buf, n, at);
      };
      methods_.xWrite = [](sqlite3_file* file, const void* buf, int n, sqlite3_int64 at) {
        // Only writing fails. Reading, locking and truncating still work, so SQLite can back out
        // and the store can go on reading.
        return full_ ? SQLITE_FULL : Real(file)->pMethods->xWrite(Real(file), buf, n, at);
      };
      methods_.xTruncate = [](sqlite3_file* file, sqlite3_int64 size) {
        return Real(file)->pMethods->xTruncate(Real(file), size);
      };
      methods_.xSync = [](sqlite3_file* file, int flags) { return Real(file)->pMethods->xSync(Real(file), flags); };
      methods_.xFileSize = [](sqlite3_file* file, sqlite3_int64* size) {
        return Real(file)->pMethods->xFileSize(Real(file), size);
      };
      methods_.xLock = [](sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); };
      methods_.xUnlock = [](sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); };
      methods_.xCheckReservedLock = [](sqlite3_file* file, int* out) {
        return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
      };
      methods_.xFileControl = [](sqlite3_file* file, int op, void* arg) {
        return Real(file)->pMethods->xFileControl(Real(file), op, arg);
      };
      methods_.xSectorSize = [](sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); };
      methods_.xDeviceCharacteristics = [](sqlite3_file* file) {
        return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
      };
      // The shared-memory calls must be passed on too, since a database in WAL mode relies on
      // them.
      methods_.xShmMap = [](sqlite3_file* file, int page, int size, int extend, void volatile** out) {
        return Real(file)->pMethods->xShmMap(Real(file), page, size, extend, out);
      };
      methods_.xShmLock = [](sqlite3_file* file, int offset, int n, int flags) {
        return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
      };
      methods_.xShmBarrier = [](sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); };
      methods_.xShmUnmap = [](sqlite3_file* file, int remove) {
        return Real(file)->pMethods->xShmUnmap(Real(file), remove);
      };
      // Memory-mapped reads would bypass the wrapper's file; none are needed here.
      methods_.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** out) {
        *out = nullptr;
        return SQLITE_OK;
      };
      methods_.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
    }
    // Set last, once the table is complete. From here on SQLite's calls for this file go through
    // the wrapper.
    f->base.pMethods = &methods_;
    return rc;
  }

  // Static because SQLite calls plain functions that have no object. There can therefore be just
  // one FullDisk at a time.
  static inline sqlite3_vfs* real_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline sqlite3_io_methods methods_{};
  static inline bool full_ = false;
};

TEST_F(PrefStoreSqlite, AFullDiskIsReportedAsAFullDisk) {
  // Created before the store and destroyed after it, so the layer is there for as long as a file
  // uses it.
  FullDisk disk;
  {
    SqlitePrefStore store(path_);
    ASSERT_TRUE(store.SetInt("coins", 1));
    disk.Fill(true);
    EXPECT_FALSE(store.SetInt("best", 500));
    EXPECT_EQ(store.LastFault(), PrefStore::Fault::DiskFull);
    // The log carries SQLite's own name for the error, so a full disk can be told from a lock or a
    // missing right.
    std::string line = ErrorWith("SQLITE_FULL");
    EXPECT_NE(line, "") << testing::PrintToString(ErrorLines());
    EXPECT_NE(line.find("\"best\""), std::string::npos) << line;
    EXPECT_TRUE(store.IsWritable()) << "space may come back";
    EXPECT_EQ(store.GetInt("best", 0), 500);

    disk.Fill(false);
    // Saves the waiting 500 together with the new value once there is room again.
    EXPECT_TRUE(store.SetInt("level", 2));
    EXPECT_EQ(store.LastFault(), PrefStore::Fault::None);
  }
  EXPECT_EQ(SqlitePrefStore(path_).Entries(), (Entries{{"best", 500}, {"coins", 1}, {"level", 2}}));
}

TEST_F(PrefStoreSqlite, AWalLeftByAnotherDatabaseIsNotReplayed) {
  // The game dies with its WAL still beside the file...
  Child crash([&] {
    SqlitePrefStore store(path_);
    if (!store.SetInt("best", 100) || !store.SetInt("coins", 5)) return 1;
    // Killing the process skips the store's destructor, so SQLite does not fold the WAL into the
    // database and remove it.
    kill(getpid(), SIGKILL);
    return 2;
  });
  // Shows that the child got as far as its own kill; a failed write would have given 1.
  ASSERT_EQ(crash.Run(), 128 + SIGKILL);
  const std::string wal = ReadBytes(path_ + "-wal");
  ASSERT_FALSE(wal.empty());

  // ... which, beside its own file, holds the last values,
  fs::copy_file(path_, dir_.File("own.db"));
  // Both files are copied before anything opens path_, since a normal opening and closing would
  // use up the WAL.
  fs::copy_file(path_ + "-wal", dir_.File("own.db-wal"));
  // The counterpart of the main check: this WAL is good and is replayed when it lies beside its
  // own database.
  EXPECT_EQ(SqlitePrefStore(dir_.File("own.db")).Entries(), (Entries{{"best", 100}, {"coins", 5}}));

  // ... but not beside another store the player puts in its place.
  { ASSERT_TRUE(SqlitePrefStore(dir_.File("other.db")).SetInt("best", 7)); }
  // Replaces the database alone, so the dead game's WAL now lies beside a stranger, and by name it
  // looks like a match.
  fs::rename(dir_.File("other.db"), path_);
  GlobalLog().Clear();
  SqlitePrefStore store(path_);
  // Had the WAL been replayed, the old game's pages would have been mixed into this store.
  EXPECT_EQ(store.Entries(), (Entries{{"best", 7}}));
  EXPECT_NE(ErrorWith("does not belong to " + path_), "");
  // The WAL is set aside unchanged, because it may hold the last progress of the replaced file.
  EXPECT_EQ(ReadBytes(path_ + "-wal.foreign-1"), wal);
}

}  // namespace
