// Two runs of the same scene, seed and script in one process, one world after the other,
// must write the same snapshots: nothing a run leaves behind (statics, pools, the log, the
// interface's pointer state) may reach the next. The recorded hash also catches a change of
// behaviour that both runs share.
//
// A deliberate change of behaviour changes the hash: run this test, check that the change
// is the intended one (the recorded runs in tests/golden tell what changed), and put the
// hash it prints into kRecordedHash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Options.h"
#include "app/RunSession.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kRecordedHash = 0x1ef03029e441cb0a;

// A living run on the designer's track: the tap to start, lane changes, a jump and a roll,
// the pause button pressed and released through the interface, then resumed by name. The
// run moves again 3 s and a frame after the resume (the count), so the key after it comes
// that much later and meets the same stretch of track.
constexpr const char* kScript =
    "0.2 down 270 300\n"
    "0.25 up 270 300\n"
    "1.0 key Left\n"
    "1.6 down 200 400\n"
    "1.7 up 450 400\n"
    "2.4 key Up\n"
    "3.1 key Down\n"
    "3.5 dump Model \"Main Camera\"\n"
    "4.0 down 480 900\n"
    "4.05 up 480 900\n"
    "4.5 dump PausePanel\n"
    "5.0 click ResumeButton\n"
    "9.01 key Right\n"
    "11.0 dump\n";

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Determinism : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brisko-determinism-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "run.script") << kScript;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // One whole headless run, as `brisko --headless` makes it; returns its snapshots.
  std::string RunOnce(const std::string& name) {
    brisko::app::Options o;
    o.headless = true;
    o.scene = 1;
    o.seed = 11;
    o.seconds = 12;
    o.scriptPath = (dir_ / "run.script").string();
    o.dumpPath = (dir_ / (name + ".jsonl")).string();
    o.prefsPath = ":memory:";
    {
      std::ostringstream err;
      brisko::app::RunSession session;
      EXPECT_EQ(session.Open(o, /*windowed=*/false, err), 0) << err.str();
      session.Start();
      while (!session.Done()) {
        session.BeginFrame();
        session.RunFrame(*session.fixedDt());
        brisko::app::RunSession::SkipScreenshots();
        session.EndFrame();
      }
      EXPECT_EQ(session.Finish(err), 0) << err.str();
    }
    return Read(dir_ / (name + ".jsonl"));
  }

  fs::path dir_;
};

TEST_F(Determinism, TwoWorldsInOneProcessWriteTheSameSnapshots) {
  const std::string first = RunOnce("first");
  const std::string second = RunOnce("second");
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first.find("\"gameState\""), std::string::npos) << "the snapshots describe the run";
  EXPECT_EQ(first, second);
  char printed[32];
  std::snprintf(printed, sizeof printed, "0x%016llx", static_cast<unsigned long long>(Fnv1a(first)));
  EXPECT_EQ(Fnv1a(first), kRecordedHash) << "snapshot hash " << printed;
}

}  // namespace
