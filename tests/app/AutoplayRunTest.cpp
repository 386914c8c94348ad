// The autoplay bot plays the shipped track from the command line: short runs on a few
// seeds of both maps that must end with the runner alive (the long proof is
// bench/autoplay_bench.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class AutoplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brisko-autoplay-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs brisko headless with `args` at 1/60 s; returns its snapshots, or none when it
  // did not exit cleanly.
  std::vector<json> Run(const std::string& args) {
    const fs::path out = dir / "out.jsonl";
    const std::string cmd = std::string(BRISKO_BINARY) +
                            " --headless --fixed-dt 0.0166666667 --prefs :memory: " + args + " --dump " + out.string() +
                            " 2>" + (dir / "err.txt").string();
    const int rc = std::system(cmd.c_str());
    std::vector<json> snaps;
    if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) return snaps;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) snaps.push_back(json::parse(line));
    return snaps;
  }
  fs::path dir;
};

}  // namespace

TEST_F(AutoplayRun, LivesThroughAMinuteOnEverySeedOfBothMaps) {
  struct Case {
    int scene;
    int seed;
  };
  for (Case c : {Case{1, 1}, Case{1, 2}, Case{1, 3}, Case{2, 4}, Case{2, 5}}) {
    SCOPED_TRACE("scene " + std::to_string(c.scene) + " seed " + std::to_string(c.seed));
    const std::vector<json> snaps =
        Run("--autoplay --scene " + std::to_string(c.scene) + " --seed " + std::to_string(c.seed) + " --seconds 60");
    ASSERT_FALSE(snaps.empty());
    const json& last = snaps.back();
    EXPECT_EQ(last["gameState"], "Playing");
    // Started by its own tap and kept running: a minute covers thousands of units.
    EXPECT_GT(last["runner"]["z"].get<double>(), 2000);
  }
}

TEST_F(AutoplayRun, WaitsWhileThePauseHoldsTheKeys) {
  // Paused from 3 s, resumed at 6 s, moving after the count at 9 s: the bot's keys do
  // nothing until then, as a player's would not, and the runner stands where it was.
  const std::string script = dir / "pause.txt";
  std::ofstream(script) << "3 click PauseButton\n3.1 dump\n5.9 dump\n6 click ResumeButton\n8.9 dump\n";
  const std::vector<json> snaps = Run("--autoplay --scene 1 --seed 2 --seconds 11 --script " + script);
  ASSERT_GE(snaps.size(), 4u);
  for (int i : {1, 2}) {
    EXPECT_EQ(snaps[0]["runner"]["z"], snaps[i]["runner"]["z"]) << i;
    EXPECT_EQ(snaps[0]["runner"]["currentLane"], snaps[i]["runner"]["currentLane"]) << i;
  }
  EXPECT_EQ(snaps.back()["gameState"], "Playing");
  EXPECT_GT(snaps.back()["runner"]["z"].get<double>(), snaps[2]["runner"]["z"].get<double>());
}
