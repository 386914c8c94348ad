// Whole runs of the binary on fixed blocks, driven by scripts, read back from snapshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class TrackScript : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("brisko-track-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    std::ofstream(p) << text;
    return p.string();
  }
  // Runs a headless run; returns its snapshots.
  std::vector<json> Run(const std::string& blocks, const std::string& script, double seconds, int* status = nullptr,
                        std::string* errors = nullptr, int seed = 3) {
    std::string cmd = std::string(BRISKO_BINARY) + " --headless --scene 1 --seed " + std::to_string(seed) +
                      " --fixed-dt 0.0166667 --prefs " + (dir / "prefs.db").string() + " --seconds " +
                      std::to_string(seconds) + " --test-blocks " + Write("blocks.txt", blocks) + " --script " +
                      Write("script.txt", script) + " --dump " + (dir / "out.jsonl").string() + " 2>" +
                      (dir / "err.txt").string();
    int rc = std::system(cmd.c_str());
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    if (errors) {
      std::ifstream e(dir / "err.txt");
      std::stringstream ss;
      ss << e.rdbuf();
      *errors = ss.str();
    }
    std::vector<json> out;
    std::ifstream in(dir / "out.jsonl");
    std::string line;
    while (std::getline(in, line)) out.push_back(json::parse(line));
    return out;
  }
  static bool Logged(const std::vector<json>& snaps, const std::string& text) {
    for (const json& s : snaps)
      for (const json& l : s["log"])
        if (l == text) return true;
    return false;
  }
  fs::path dir;
};

// Nine slots; the layouts below put their obstacle in the centre lane.
std::string CentreLane(const std::string& centre) {
  const std::string free = "None,None,None,None,None,None,None,None,None";
  return free + " | " + centre + " | " + free + "\n";
}

const char* kStart = "0.2 down 270 300\n0.25 up 270 300\n";

}  // namespace

TEST_F(TrackScript, ATrainInTheRunnersLaneEndsTheRunAndThePopupFollowsASecondLater) {
  std::string script = std::string(kStart);
  for (int i = 0; i < 60; ++i) script += std::to_string(0.3 + i * 0.05) + " dump GameOverPopup\n";
  auto snaps = Run(CentreLane("None,None,Train,None,None,None,None,None,None"), script, 4);
  ASSERT_FALSE(snaps.empty());
  double overAt = -1, popupAt = -1;
  for (const json& s : snaps) {
    if (overAt < 0 && s["gameState"] == "GameOver") overAt = s["gameTime"];
    if (popupAt < 0 && s["objects"].contains("GameOverPopup") && s["objects"]["GameOverPopup"]["active"] == true)
      popupAt = s["gameTime"];
  }
  ASSERT_GT(overAt, 0);
  ASSERT_GT(popupAt, 0);
  EXPECT_NEAR(popupAt - overAt, 1.0, 0.06);
  EXPECT_TRUE(Logged(snaps, "star========"));
  const json& last = snaps.back();
  EXPECT_EQ(last["clip"], "DeathTwo");
  EXPECT_TRUE(last["prefs"].contains("Best Score"));
  EXPECT_EQ(last["prefs"]["Best Score"], last["bestScore"]);
}

TEST_F(TrackScript, EachBarricadeHasOneWayPastTheSmallIsJumpedTheLargeRolledUnder) {
  // The barricade's zone starts near z 50; the runner, running from t 0.25 s at 50 units/s,
  // reaches it at about 1.22 s, so a jump at 0.89 s peaks right over it.
  const std::string blocks = CentreLane("None,None,None,Barigade,None,None,None,None,None");
  // Which size a barricade is drawn is up to the seed: find one seed of each.
  auto seedFor = [&](const char* pool) {
    for (int seed = 1; seed < 40; ++seed) {
      auto snaps = Run(blocks, "0.05 dump\n", 0.1, nullptr, nullptr, seed);
      if (!snaps.empty() && snaps[0]["pools"][pool]["active"] == 1) return seed;
    }
    return -1;
  };
  const int smallSeed = seedFor("smallBarigadePool"), largeSeed = seedFor("largeBarigadePool");
  ASSERT_GT(smallSeed, 0);
  ASSERT_GT(largeSeed, 0);
  struct Case {
    bool large;
    const char* key;
    double at;
    const char* endClip;  // "Run" when the runner gets past
  };
  const Case cases[] = {
      {false, "Up", 0.95, "Run"},     {false, "Down", 0.95, "DeathOne"}, {true, "Down", 0.95, "Run"},
      {true, "Up", 0.80, "DeathTwo"},  // early, at the peak and late: no jump clears the large one
      {true, "Up", 0.89, "DeathTwo"}, {true, "Up", 1.05, "DeathTwo"},
  };
  for (const Case& c : cases) {
    std::string script = std::string(kStart) + std::to_string(c.at) + " key " + c.key + "\n2 dump\n";
    auto snaps = Run(blocks, script, 2, nullptr, nullptr, c.large ? largeSeed : smallSeed);
    ASSERT_FALSE(snaps.empty());
    const json& end = snaps.back();
    const bool passed = std::string(c.endClip) == "Run";
    SCOPED_TRACE(std::string(c.large ? "large, " : "small, ") + c.key + " at " + std::to_string(c.at));
    EXPECT_EQ(end["gameState"], passed ? "Playing" : "GameOver");
    EXPECT_EQ(end["clip"], c.endClip);
    if (passed) {
      EXPECT_GT(end["runner"]["z"].get<double>(), 60);
    }
  }
}

TEST_F(TrackScript, ARampCarriesTheRunnerOntoTheRoofsAndAlong) {
  std::string script = std::string(kStart) + "1.4 dump\n1.8 dump\n";
  auto snaps = Run(CentreLane("None,SlantTrain,Train,Train,Train,None,None,None,None"), script, 2);
  ASSERT_GE(snaps.size(), 2u);
  for (int i : {0, 1}) {
    EXPECT_EQ(snaps[i]["gameState"], "Playing");
    EXPECT_NEAR(snaps[i]["runner"]["y"].get<double>(), 9.0, 0.05);  // on the roofs
    EXPECT_TRUE(snaps[i]["runner"]["grounded"].get<bool>());
  }
}

TEST_F(TrackScript, ARoofToRoofCrossingStaysOnTheRoofs) {
  // The left roof (z 190 to 290) ends beside the middle one (z 270 to 330): a late step
  // across leaves the first roof just before the runner is over the second.
  const std::string blocks =
      "empty: None,None,None,None,None,None,None,None,None | None,None,None,None,None,None,None,None,None | "
      "None,None,None,None,None,None,None,None,None\n"
      "roof crossing: SlantTrain,Train,Train,Train,Train,None,None,None,None | "
      "None,None,Barigade,None,SlantTrain,Train,Train,None,None | Train,Train,None,None,None,None,Barigade,None,None\n";
  for (double right : {5.80, 5.85, 5.90, 5.95}) {
    std::string script = std::string(kStart) + "0.6 key Left\n" + std::to_string(right) + " key Right\n";
    for (int i = 0; i < 12; ++i) script += std::to_string(6.1 + i * 0.05) + " dump\n";
    auto snaps = Run(blocks, script, 6.8, nullptr, nullptr, 4);
    ASSERT_GE(snaps.size(), 12u);
    for (const json& s : snaps) {
      SCOPED_TRACE("Right at " + std::to_string(right) + ", t " + std::to_string(s["t"].get<double>()));
      ASSERT_EQ(s["gameState"], "Playing");
      EXPECT_EQ(s["runner"]["currentLane"], 1);
      if (s["runner"]["z"].get<double>() < 328) {
        EXPECT_GT(s["runner"]["y"].get<double>(), 8.5);
      }
    }
  }
}

TEST_F(TrackScript, ASecondSwipeIntoATrainsFlankIsSentBackToo) {
  // A train in the middle from z 30 to 130; the runner goes left, then tries to step back
  // beside the train, and again while the flank's zone is sending it back.
  const std::string blocks = CentreLane("None,None,Train,Train,Train,Train,Train,None,None");
  for (double again : {1.284, 1.300, 1.317, 1.334}) {
    std::string script = std::string(kStart) + "0.3 key Left\n1.2 key Right\n" + std::to_string(again) + " key Right\n";
    for (int i = 0; i < 40; ++i) script += std::to_string(1.2 + i * 0.05) + " dump\n";
    auto snaps = Run(blocks, script, 3.2, nullptr, nullptr);
    ASSERT_GE(snaps.size(), 40u);
    for (const json& s : snaps) {
      SCOPED_TRACE("again at " + std::to_string(again) + ", t " + std::to_string(s["t"].get<double>()));
      ASSERT_EQ(s["gameState"], "Playing");
      EXPECT_LT(s["runner"]["x"].get<double>(), -3.5);  // never up against the body
    }
    EXPECT_EQ(snaps.back()["runner"]["x"], -7.0);
  }
}

TEST_F(TrackScript, NoCoinIsCountedBeforeTheFirstPress) {
  // A free block lays a row of coins in the runner's slot (z -7, -1, 5) on about half the
  // seeds; the waiting runner must not take the one it stands on.
  const std::string free = CentreLane("None,None,None,None,None,None,None,None,None");
  for (int seed = 1; seed <= 8; ++seed) {
    auto snaps = Run(free, "1.0 dump\n1.2 down 270 300\n1.25 up 270 300\n1.4 dump\n", 1.5, nullptr, nullptr, seed);
    ASSERT_GE(snaps.size(), 2u);
    EXPECT_EQ(snaps[0]["gameState"], "Start") << "seed " << seed;
    EXPECT_EQ(snaps[0]["coinsCollected"], 0) << "seed " << seed;
    EXPECT_EQ(snaps[1]["gameState"], "Playing") << "seed " << seed;
  }
}

TEST_F(TrackScript, ABadBlocksFileIsAClearErrorNamingTheLine) {
  int status = 0;
  std::string errors;
  Run("None | None | None\nNone | Trian | None\n", kStart, 1, &status, &errors);
  EXPECT_EQ(status, 2);
  EXPECT_NE(errors.find("line 2"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Trian"), std::string::npos) << errors;
}
