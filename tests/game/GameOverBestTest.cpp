/*
 * Ends runs against a stored best distance of 9000 and reads the popup that opens a second later.
 * The record is stored before the scene loads, and EndAt takes a run from its start to the open
 * popup.
 */
#include <string>

#include "engine/ui/Text.h"
#include "game/screens/GameOverPopupScript.h"
#include "tests/game/RunSceneFixture.h"

using namespace brisko;
using brisko::testing::RunScene;

namespace {

class StoredBest : public RunScene {
 protected:
  void BeforeLoad() override {
    RunScene::BeforeLoad();
    store.SetInt("Best Score", 9000);
  }
  // Returns a marker for an object that is not on show, but an object that is found must have a
  // Text component.
  std::string TextOf(const char* name) {
    engine::GameObject* o = world.Find(name);
    return o ? o->GetComponent<engine::Text>()->text : "<hidden>";
  }
  // Ends the run with the runner at `z` and opens the popup.
  void EndAt(float z) {
    StartRun();
    runner().transform().SetPosition({0, 0, z});
    manager().GameIsOver();
    Seconds(1.1f);
    ASSERT_NE(world.Find("GameOverPopup"), nullptr);
  }
};

}  // namespace

TEST_F(StoredBest, ThePopupShowsTheBestDistanceAndMarksOnlyARunThatBeatIt) {
  struct Case {
    float z;
    const char* best;
    bool marked;
  };
  // The distance is z less 2, so 9002 gives 9000, which ties the record and earns no mark, while
  // 9103 gives 9101 and does.
  for (Case c : {Case{52, "9000", false}, Case{9002, "9000", false}, Case{9103, "9101", true}}) {
    // Each case needs a new world and store. The framework makes these calls around the test too,
    // so SetUp and TearDown must both bear being run twice in a row.
    SetUp();
    EndAt(c.z);
    EXPECT_EQ(TextOf("BestDistanceValue"), c.best) << c.z;
    EXPECT_EQ(world.Find("NewBestMark") != nullptr, c.marked) << c.z;
    TearDown();
  }
}

// The score sent is the 5 coins, not the distance of 38.
TEST_F(StoredBest, TheLeaderboardLineTellsTheScoreSentOnlyOnceItIsSent) {
  for (int i = 0; i < 5; ++i) gui().OnCoinCollected();
  EndAt(40);
  EXPECT_EQ(world.Find("LeaderboardNotice"), nullptr);
  gui().pse->SubmitScore();
  Frame();
  EXPECT_EQ(TextOf("LeaderboardNotice"), "Score 5 sent to the leaderboard");
}
