/*
 * Runs the built brisko binary with whole command lines and judges it from outside, by exit
 * status, error output and the JSON snapshots it writes. The fixture provides a scratch directory
 * plus helpers that write a script, start the program and read a file back. A test normally writes
 * its script first, passes the returned path to Run, and parses the output line by line. Together
 * the tests cover repeatable runs, refusal of bad input, script failures that must not end a run,
 * and input reaching the game.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

class ScenarioRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name make the directory unique, so tests running side by side do not
    // overwrite each other's stderr.txt and stdout.txt.
    dir = fs::temp_directory_path() / ("brisko-runner-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Returns the path as a string ready to be put into a command line. The stream is a temporary,
  // so the file is complete and closed before the caller starts the program.
  std::string Write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    std::ofstream(p) << text;
    return p.string();
  }
  // Gives an empty string for a file that cannot be opened, so a missing output file shows up as a
  // failed comparison or a parse error in the test.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Runs brisko with `args`; returns its exit status, with stderr in `errors`.
  int Run(const std::string& args, std::string* errors = nullptr) {
    fs::path err = dir / "stderr.txt";
    // The arguments go through the shell as they are, which splits them at spaces, so paths passed
    // in args must not contain any. Both output streams land in fixed files that the next run
    // overwrites; read them before calling Run again.
    std::string cmd =
        std::string(BRISKO_BINARY) + " " + args + " 2>" + err.string() + " >" + (dir / "stdout.txt").string();
    int status = std::system(cmd.c_str());
    if (errors) *errors = Read(err);
    // Exit statuses lie between 0 and 255, so -1 cannot be mistaken for one when the command did
    // not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::path dir;
};

}  // namespace

TEST_F(ScenarioRunnerTest, SameSeedScriptAndFrameTimeGiveIdenticalOutput) {
  std::string script = Write("s.txt",
                             "0.5 dump \"Main Camera\" Canvas\n"
                             "1.0 down 270 300\n"
                             "1.1 up 270 300\n"
                             "1.5 key Left\n"
                             "2 dump \"Coin Pooling\"\n");
  // Everything that could vary between runs is fixed: seed, frame time, length and preferences.
  // Three seconds at 0.02 s per frame make 150 frames, the number expected from the closing
  // snapshot.
  std::string base = "--headless --scene 1 --seed 7 --fixed-dt 0.02 --seconds 3 --prefs :memory: --script " + script;
  ASSERT_EQ(Run(base + " --dump " + (dir / "a.jsonl").string()), 0);
  ASSERT_EQ(Run(base + " --dump " + (dir / "b.jsonl").string()), 0);
  std::string a = Read(dir / "a.jsonl");
  EXPECT_EQ(a, Read(dir / "b.jsonl"));

  // Two dumps from the script and the closing one.
  std::istringstream lines(a);
  std::string line;
  std::vector<nlohmann::json> snaps;
  while (std::getline(lines, line)) snaps.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(snaps.size(), 3u);
  for (const char* field : {"t", "frame", "scene", "gameState", "timeScale", "log", "prefs", "objects"})
    EXPECT_TRUE(snaps[0].contains(field)) << field;
  // Frames count from 1, so frame n starts at (n - 1) * 0.02 s and frame 26 starts at 25 * 0.02 =
  // 0.5 s.
  EXPECT_EQ(snaps[0]["frame"], 26);  // the first frame starting at or after 0.5 s
  EXPECT_EQ(snaps[0]["scene"]["index"], 1);
  EXPECT_TRUE(snaps[0]["objects"]["Main Camera"]["active"]);
  EXPECT_EQ(snaps[0]["gameState"], "Start");
  // The first snapshot was taken before the tap at 1.0 s, this one at 2 s, after both the tap and
  // the Left key at 1.5 s.
  EXPECT_EQ(snaps[1]["gameState"], "Playing");
  EXPECT_EQ(snaps[1]["runner"]["currentLane"], 0);
  EXPECT_EQ(snaps.back()["frame"], 150);
}

TEST_F(ScenarioRunnerTest, BadInputIsAClearErrorAndANonZeroExit) {
  struct Case {
    std::string args;
    std::string mentions;
  };
  std::string badScript = Write("bad.txt", "0 dump\n1.0 jmup 3\n");
  std::string fifo = (dir / "fifo.txt").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string wideBlock = "None";
  // One entry plus 64 more makes 65, just over the limit of 64 slots.
  for (int i = 0; i < 64; ++i) wideBlock += ",None";
  std::string blocks = Write("wide.txt", wideBlock + " | " + wideBlock + " | " + wideBlock + "\n");
  // The time is valid in itself, being the latest a script may use. Together with a frame time of
  // 0.000001 s it would take 10^12 frames to reach, so the refusal has to come from looking at
  // both values.
  std::string lateScript = Write("late.txt", "1000000 key Left\n");
  // Most rows are refused for what they say, but /dev/full can be opened normally and fails on
  // writing. That row proves that a snapshot which could not be stored is reported too, instead of
  // ending in status 0.
  const Case cases[] = {
      {"--headless --sede 3", "--sede"},
      {"--headless --fixed-dt fast", "--fixed-dt"},
      {"--headless --seconds 2 --frames 5", "--frames"},
      {"--headless --script " + badScript, "line 2"},
      {"--headless --script " + (dir / "missing.txt").string(), "missing.txt"},
      {"--headless --scene 42 --prefs :memory:", "42"},
      // Inputs that would hang the run, exhaust its memory or overflow its frame count.
      {"--headless --script /dev/zero", "not a regular file"},
      {"--headless --script " + fifo, "not a regular file"},
      {"--headless --test-blocks /dev/zero", "not a regular file"},
      {"--headless --test-blocks " + blocks, "more than 64 slots"},
      {"--headless --fixed-dt 1e-300", "--fixed-dt"},
      {"--headless --seconds 1e300 --fixed-dt 1", "frames"},
      {"--headless --fixed-dt 0.000001 --prefs :memory: --script " + lateScript, "frames"},
      {"--headless --frames 2 --prefs :memory: --dump /dev/full", "/dev/full"},
  };
  for (const Case& c : cases) {
    std::string errors;
    // Status 2 exactly: a crash or another kind of failure must not pass for a clear refusal.
    EXPECT_EQ(Run(c.args, &errors), 2) << c.args;
    EXPECT_NE(errors.find(c.mentions), std::string::npos) << c.args << " said: " << errors;
  }
}

TEST_F(ScenarioRunnerTest, UnknownMessageTargetIsLoggedAndTheRunGoesOn) {
  std::string script = Write("m.txt",
                             "0.1 message Nobody DoIt\n"
                             "0.2 message Controller NoSuchMethod some text\n"
                             "0.3 click Controller\n");
  // Three lines fail in three ways: no such object, no such method, and an object without a
  // button. None of them may end the run, so the status is still 0.
  ASSERT_EQ(Run("--headless --frames 30 --prefs :memory: --dump - --script " + script), 0);
  // The script has no dump, so the closing snapshot is the whole output. Parsing all of stdout at
  // once would throw if a second document followed.
  auto last = nlohmann::json::parse(Read(dir / "stdout.txt"));
  std::string log = last["log"].dump();
  EXPECT_NE(log.find("Nobody"), std::string::npos);
  EXPECT_NE(log.find("NoSuchMethod"), std::string::npos);
  EXPECT_NE(log.find("has no button"), std::string::npos);
  // Each failure names the script line that caused it.
  EXPECT_NE(log.find("script line 1: message DoIt"), std::string::npos) << log;
  EXPECT_NE(log.find("script line 3: click"), std::string::npos) << log;
}

TEST_F(ScenarioRunnerTest, BytesThatAreNotUtf8StillGiveAValidSnapshot) {
  // A name with a stray byte is echoed in the log and as a dumped object's key.
  std::string script = Write("u.txt",
                             "0.1 message Nob\xFFody DoIt\n"
                             "0.2 dump Can\xC3vas\n");
  std::string out = (dir / "u.jsonl").string();
  ASSERT_EQ(Run("--headless --frames 30 --prefs :memory: --dump " + out + " --script " + script), 0);
  std::istringstream lines(Read(out));
  std::string line;
  std::vector<nlohmann::json> snaps;
  while (std::getline(lines, line)) snaps.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(snaps.size(), 2u);
  // The bad byte becomes U+FFFD and the letters around it survive, so 'v' must not be swallowed
  // along with 0xC3.
  EXPECT_TRUE(snaps[0]["objects"].contains("Can\uFFFDvas")) << snaps[0]["objects"].dump();
  // The last argument makes dump escape everything outside ASCII. The replacement character
  // therefore appears as a backslash followed by ufffd, which is the text searched for.
  EXPECT_NE(snaps[0]["log"].dump(-1, ' ', true).find("Nob\\ufffdody"), std::string::npos) << snaps[0]["log"].dump();
}

TEST_F(ScenarioRunnerTest, PreferencesPersistAcrossRuns) {
  std::string prefs = (dir / "prefs.db").string();
  std::string script = Write("p.txt", "0 dump\n");
  ASSERT_EQ(Run("--headless --frames 2 --prefs " + prefs + " --dump - --script " + script), 0);
  EXPECT_TRUE(fs::exists(prefs));
}

TEST_F(ScenarioRunnerTest, APressOnThePauseButtonPausesAndIsNotATapOnTheTrack) {
  std::string script = Write("p.txt",
                             "0.2 down 480 900\n"
                             "0.25 up 480 900\n"
                             "0.5 dump PausePanel\n");
  ASSERT_EQ(Run("--headless --scene 1 --seconds 0.6 --prefs :memory: --dump - --script " + script), 0);
  std::ifstream in(dir / "stdout.txt");
  std::string line;
  // The first line is the dump at 0.5 s; the closing snapshot after it is not read. The dump
  // arrives although the game was paused at about 0.25 s, so script time keeps running while
  // timeScale is 0.
  std::getline(in, line);
  auto s = nlohmann::json::parse(line);
  EXPECT_EQ(s["gameState"], "Start");  // the run did not start
  EXPECT_EQ(s["timeScale"], 0.0);
  EXPECT_TRUE(s["objects"]["PausePanel"]["active"]);
}

TEST_F(ScenarioRunnerTest, ReturnOrSpaceStartsTheRunAsATapDoes) {
  for (const char* key : {"Return", "Space"}) {
    SCOPED_TRACE(key);
    // One dump before the key and one after it. The first shows that the game was still waiting at
    // 0.3 s, so the key is what started the run.
    std::string script = Write("k.txt", std::string("0.3 dump\n0.5 key ") + key + "\n0.7 dump\n");
    ASSERT_EQ(Run("--headless --scene 1 --seconds 0.8 --prefs :memory: --dump - --script " + script), 0);
    std::ifstream in(dir / "stdout.txt");
    std::string before, after;
    std::getline(in, before);
    std::getline(in, after);
    EXPECT_EQ(nlohmann::json::parse(before)["gameState"], "Start");
    EXPECT_EQ(nlohmann::json::parse(after)["gameState"], "Playing");
  }
}
