// The move hints of a player's first run: each prompt names the move past what the track
// actually laid ahead of the runner, and once the first run is over no run shows one.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/PlayerPrefs.h"
#include "game/core/ObjectPoolingManager.h"
#include "game/core/PrefKeys.h"
#include "game/screens/FirstRunHints.h"
#include "game/track/BlockLayout.h"
#include "tests/game/RunSceneFixture.h"

using namespace brisko;
using brisko::testing::RunScene;
using Hint = FirstRunHints::Hint;

namespace {

class FirstRunHintsTest : public RunScene {
 protected:
  void BeforeLoad() override { content::SetTestBlockTemplates({}); }

  FirstRunHints& hints() { return *FirstRunHints::instance; }
  // A fresh scene of the first map on `seed`, over the same store.
  void Reload(uint64_t seed) {
    Game::ResetStatics();
    world.random().Seed(seed);
    ASSERT_TRUE(world.LoadSceneImmediately(1));
    Frame();
  }
  // How far ahead of the runner, in its lane, the nearest object of `pool` stands.
  float NearestInLane(const ObjectPooling* pool) {
    float nearest = 1e9f;
    for (const auto& o : pool->objectArrayList) {
      if (!o || !o->activeSelf()) continue;
      const engine::Vec3 p = o->transform().position();
      if (std::abs(p.x - runnerPos().x) < 1 && p.z > runnerPos().z) nearest = std::min(nearest, p.z - runnerPos().z);
    }
    return nearest;
  }
  // Plays until a prompt shows (or `seconds` pass): which one, or -1.
  int FirstPrompt(float seconds) {
    RunUntil([&] { return hints().showing() >= 0; }, seconds);
    return hints().showing();
  }
  bool AnyPromptActive() {
    for (const auto& p : hints().prompts)
      if (p && p->activeSelf()) return true;
    return false;
  }
};

// The first block's barricade lies dead ahead, its size drawn when it was laid: seed 1
// lays a large one, seed 3 a small one. The prompt follows the draw, and a run that ends
// ends the hints for good: the next run on the same barricade shows none.
TEST_F(FirstRunHintsTest, TheFirstRunNamesTheMoveForTheBarricadeLaidAndTheNextRunNone) {
  std::set<int> met;
  for (uint64_t seed : {1u, 3u}) {
    store.DeleteAll();
    Reload(seed);
    ASSERT_TRUE(hints().firstRun()) << seed;
    StartRun();
    const int shown = FirstPrompt(4);
    ASSERT_GE(shown, 0) << "seed " << seed << ": no prompt before the first barricade";
    const ObjectPoolingManager& pools = *ObjectPoolingManager::instance;
    const float small = NearestInLane(pools.smallBarigadePool.get());
    const float large = NearestInLane(pools.largeBarigadePool.get());
    ASSERT_LT(std::min(small, large), 100) << "seed " << seed << ": a barricade ahead";
    EXPECT_EQ(shown, static_cast<int>(small < large ? Hint::Jump : Hint::Roll)) << "seed " << seed;
    EXPECT_TRUE(hints().prompts[static_cast<size_t>(shown)]->activeSelf());
    met.insert(shown);

    // Doing nothing, the runner runs into it: the run is over and so is the teaching.
    ASSERT_TRUE(RunUntil([] { return Game::gameState == GameState::GameOver; }, 4)) << seed;
    Frame();
    EXPECT_FALSE(AnyPromptActive()) << seed;
    EXPECT_EQ(store.GetInt(prefkeys::kFirstRunHintsDone, 0), 1) << seed;

    Reload(seed);
    EXPECT_FALSE(hints().firstRun());
    StartRun();
    bool anyShown = false;
    RunUntil(
        [&] {
          anyShown = anyShown || AnyPromptActive();
          return Game::gameState == GameState::GameOver;
        },
        4);
    EXPECT_FALSE(anyShown) << "seed " << seed << ": a second run shows no hint";
  }
  EXPECT_EQ(met.size(), 2u) << "the seeds meet both sizes of barricade";
}

class FirstRunHintsOnBlocks : public FirstRunHintsTest {
 protected:
  void Lay(const std::string& layouts) {
    std::vector<BlockLayout> parsed;
    std::string error;
    ASSERT_TRUE(ParseBlockLayouts(layouts, parsed, error)) << error;
    content::SetTestBlockLayouts(parsed);
    store.DeleteAll();
    Reload(1);
  }
};

// A train in the runner's lane asks for a lane change, and the prompt goes once the runner
// has changed lane; a ramp needs no move, and what stands in another lane is not the
// runner's to meet.
TEST_F(FirstRunHintsOnBlocks, ATrainAheadAsksForALaneChangeARampOrAnotherLaneForNothing) {
  struct Case {
    const char* what;
    const char* centre;  // the centre lane, the runner's
    const char* sides;
    int prompt;
  };
  const Case cases[] = {
      {"a train", "None,None,None,None,None,Train,Train,None,None", "None,None,None,None,None,None,None,None,None",
       static_cast<int>(Hint::ChangeLane)},
      {"a ramp", "None,None,None,None,None,SlantTrain,Train,None,None", "None,None,None,None,None,None,None,None,None",
       -1},
      {"trains beside", "None,None,None,None,None,None,None,None,None",
       "None,None,None,None,None,Train,Train,None,None", -1},
  };
  for (const Case& c : cases) {
    Lay(std::string(c.sides) + " | " + c.centre + " | " + c.sides + "\n");
    StartRun();
    const int shown = FirstPrompt(3);
    if (shown >= 0 && c.prompt == static_cast<int>(Hint::ChangeLane)) {
      // The prompt holds until the runner takes the advice.
      Frames(5);
      EXPECT_EQ(hints().showing(), shown) << c.what;
      Key(engine::Key::Left);
      Frames(2);
      EXPECT_EQ(hints().showing(), -1) << c.what << ": the lane change puts the prompt away";
      EXPECT_FALSE(AnyPromptActive()) << c.what;
    }
    EXPECT_EQ(shown, c.prompt) << c.what;
  }
}

}  // namespace
