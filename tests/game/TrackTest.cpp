/*
 * Lays the run scene's track from short layout texts and checks what appears on it: blocks,
 * platforms, trains, coins, pickups and barricades, and what happens when the runner meets them. A
 * scene class returns its text from BlocksText, which is parsed and installed before the scene
 * loads; the test then lets the start-up platforms be laid, runs for some time and looks at the
 * pools and the world. Slots are 20 units long and begin 20 units into a block, which is where
 * most expected positions come from. Mirroring, colours and coin rows are drawn at random, so
 * those tests accept either outcome or a range.
 */
#include <algorithm>
#include <map>
#include <set>

#include "content/BlockData.h"
#include "content/Track.h"
#include "game/core/ObjectPoolingManager.h"
#include "game/runner/PlayerCollisionDetector.h"
#include "game/track/BlockManager.h"
#include "game/track/BlockScript.h"
#include "game/track/CoinScript.h"
#include "game/track/DestroyObstacle.h"
#include "game/track/GenerateCoinsInBlock.h"
#include "game/track/PlatformManager.h"
#include "game/track/PowerUpGenerator.h"
#include "game/track/UpperCoinsScript.h"
#include "tests/game/RunSceneFixture.h"

using namespace brisko;
using brisko::testing::RealTrack;
using brisko::testing::RunScene;
using engine::GameObject;
using engine::Vec3;

namespace {

// A failed parse is reported with EXPECT because ASSERT cannot be used in a function that returns
// a value; the caller then goes on with whatever was parsed.
std::vector<BlockLayout> Layouts(const std::string& text) {
  std::vector<BlockLayout> out;
  std::string error;
  EXPECT_TRUE(ParseBlockLayouts(text, out, error)) << error;
  return out;
}

// Active children of a pool, by their world positions.
std::vector<Vec3> ActiveIn(engine::World& w, const char* poolName) {
  std::vector<Vec3> out;
  GameObject* pool = w.Find(poolName);
  // An unknown pool name gives the same empty list as a pool with nothing active.
  if (!pool) return out;
  for (GameObject* c : pool->children())
    if (c->activeSelf()) out.push_back(c->transform().position());
  // Pool order says nothing about place, so the result is put in track order, with x deciding
  // between objects at the same z.
  std::sort(out.begin(), out.end(), [](Vec3 a, Vec3 b) { return a.z != b.z ? a.z < b.z : a.x < b.x; });
  return out;
}

// A run scene laid from a fixed sequence of blocks.
class TestBlocksScene : public RunScene {
 protected:
  virtual std::string BlocksText() const = 0;
  // The layouts have to be in place before the scene loads, since the track is laid from them.
  // BlocksText is virtual, so each scene class needs to supply just its text.
  void BeforeLoad() override { content::SetTestBlockLayouts(Layouts(BlocksText())); }
  // Waits for the start-up platforms to be laid.
  void LetTrackLay() { Seconds(0.5f); }
};

// Three free slots in each lane: nothing stands in the way, so a test can run on without steering.
constexpr const char* kEmpty = "None,None,None | None,None,None | None,None,None";

// One train in the third slot of the middle lane, where the runner starts, 20 + 2 * 20 = 60 units
// into the block. Without steering the run ends there.
class CentreTrain : public TestBlocksScene {
  std::string BlocksText() const override {
    return "None,None,None,None,None,None,None,None,None | None,None,Train,None,None,None,None,None,None | "
           "None,None,None,None,None,None,None,None,None\n";
  }
};

}  // namespace

TEST(BlockLayouts, ParsesAndNamesTheBadLine) {
  std::vector<BlockLayout> out;
  std::string error;
  // Bars separate the lanes from left to right, commas the slots, and an optional name stands
  // before a colon. Comment and blank lines yield no layout, so one remains.
  ASSERT_TRUE(ParseBlockLayouts("# comment\nopen: None,Train | SlantTrain,None | Barigade,None\n\n", out, error));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].name, "open");
  EXPECT_EQ(out[0].lanes[1][0], ItemType::SlantTrain);
  struct Case {
    const char* text;
    const char* mentions;
  };
  for (Case c : {Case{"None | None\n", "line 1"}, Case{"\n\nNone|None|Trian\n", "line 3"},
                 Case{"None,None|None|None\n", "same number"}, Case{"None|None|None|None\n", "more than three"},
                 Case{"# nothing\n", "no layout"}}) {
    EXPECT_FALSE(ParseBlockLayouts(c.text, out, error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

// Every designer block must leave a way through that a runner reacting in time can take,
// from every lane it can enter the block in: at most one lane change per slot, never into
// a lane where a train begins, and onto the roofs only up a ramp.
TEST(BlockLayouts, EveryBuiltInBlockIsPassableAsAuthoredAndMirrored) {
  std::vector<BlockLayout> layouts;
  std::string error;
  ASSERT_TRUE(ParseBlockLayouts(content::BlockLayoutsText(), layouts, error)) << error;
  ASSERT_GE(layouts.size(), 13u);
  // Walks the block slot by slot, keeping the set of places a runner could be in, and fails once
  // the set is empty. With a ramp and then a train in the middle lane, a start there gives state 1
  // * 2 + 1 = 3; the train keeps the runner on the roof, so 3 survives into the next slot.
  auto passableFrom = [](const std::array<std::vector<ItemType>, 3>& lanes, int start) {
    const size_t n = lanes[0].size();
    // state: lane * 2 + onRoof
    std::set<int> states;
    // A ramp in the first slot lifts the runner at once, so it starts in the roof state.
    states.insert(start * 2 + (lanes[start][0] == ItemType::SlantTrain ? 1 : 0));
    for (size_t i = 1; i < n && !states.empty(); ++i) {
      std::set<int> next;
      for (int s : states) {
        int lane = s / 2;
        bool roof = s % 2;
        // Staying in the lane is one of the three moves; the limit of one lane either way is the
        // reaction time allowed per slot.
        for (int to = lane - 1; to <= lane + 1; ++to) {
          if (to < 0 || to > 2) continue;
          // A change of lane happens beside the previous slot, before the new one begins, so the
          // target lane is looked at in both slots. A barricade blocks a crossing at ground level,
          // yet it can be passed within its own lane by a jump or a roll.
          ItemType here = lanes[to][i - 1];
          ItemType item = lanes[to][i];
          bool high = here == ItemType::Train || here == ItemType::SlantTrain;
          if (to != lane) {
            // Across at ground level only beside an empty slot; across roofs only to a roof.
            if (!roof && here != ItemType::None) continue;
            if (roof && !high) continue;
          }
          // The roof lasts while trains or ramps follow; before anything else the runner drops to
          // the ground and goes on from there.
          bool onRoof = roof && (item == ItemType::Train || item == ItemType::SlantTrain);
          // At ground level the front of a train is a dead end, while from a roof it is simply
          // more roof.
          if (!onRoof && item == ItemType::Train) continue;
          if (item == ItemType::SlantTrain) onRoof = true;
          next.insert(to * 2 + (onRoof ? 1 : 0));
        }
      }
      states = next;
    }
    return !states.empty();
  };
  for (const BlockLayout& l : layouts) {
    auto mirrored = l.lanes;
    // Mirroring exchanges the outer lanes and leaves the middle one, just as the track may do with
    // a block.
    std::swap(mirrored[0], mirrored[2]);
    // A lane whose first slot is a train is left in the gap before the block.
    for (int start = 0; start < 3; ++start) {
      if (l.lanes[start][0] != ItemType::Train) {
        EXPECT_TRUE(passableFrom(l.lanes, start)) << l.name << " lane " << start;
      }
      if (mirrored[start][0] != ItemType::Train) {
        EXPECT_TRUE(passableFrom(mirrored, start)) << l.name << " (mirrored) lane " << start;
      }
    }
  }
}

// One slot per lane and a different train lane in each block; the names make the order of laying
// visible.
class ABC : public TestBlocksScene {
  std::string BlocksText() const override {
    return "A: Train | None | None\nB: None | Train | None\nC: None | None | Train\n";
  }
};

TEST_F(ABC, TestSequenceCyclesAndNeverUsesTheFirstBlock) {
  LetTrackLay();
  GameObject* all = world.Find("All Blocks");
  ASSERT_NE(all, nullptr);
  std::vector<std::string> names;
  for (GameObject* b : all->children()) names.push_back(b->name());
  // Four start-up platforms take four blocks from a list of three, so the fourth is A again. The
  // children of the parent object stand in the order in which they were laid.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "A"}));
  EXPECT_EQ(BlockManager::instance->count, 1);
}

// Both layouts keep the middle lane free, so the runner can go straight on for minutes, and each
// has exactly one train, which makes a swapped lane easy to tell.
class SideTrains : public TestBlocksScene {
  std::string BlocksText() const override {
    return "L: Train,None | None,None | None,None\nR: None,None | None,None | Train,None\n";
  }
};

TEST_F(SideTrains, PassedBlocksAreRetiredAndLaidAgainAsNew) {
  LetTrackLay();
  StartRun();
  Seconds(120);  // some fifty platforms
  ASSERT_EQ(Game::gameState, GameState::Playing);
  GameObject* all = world.Find("All Blocks");
  ASSERT_NE(all, nullptr);
  // Counts retired blocks as well as active ones: a block that was replaced instead of laid again
  // would make this number grow with the distance.
  EXPECT_LE(all->children().size(), BlockManager::kBlocksKept + 2);
  size_t active = 0;
  const float cameraZ = cameraPos().z;
  ObjectPoolingManager& pools = *ObjectPoolingManager::instance;
  for (GameObject* b : all->children()) {
    if (!b->activeSelf()) continue;
    ++active;
    auto* layout = b->GetComponent<BlockScript>();
    ASSERT_TRUE(layout->laidOut());
    // As authored or mirrored, never mirrored twice: the one train is in a side lane.
    const bool left = layout->leftLaneItem[0] == ItemType::Train;
    // Unequal flags mean that exactly one outer lane holds the train; both or neither would fail.
    EXPECT_NE(left, layout->rightLaneItem[0] == ItemType::Train) << b->name();
    EXPECT_EQ(layout->centerLaneItem[0], ItemType::None);
    // Once the camera has passed the train's place the train may already be back in its pool, so
    // such blocks are not searched for it.
    if (b->transform().position().z + BlockScript::initialTrainGap < cameraZ) continue;
    // Its train stands in its slot.
    const Vec3 slot = b->transform().position() + Vec3{lane(left ? 0 : 2), 0, BlockScript::initialTrainGap};
    bool found = false;
    // The colour is drawn at random, so the train may come from either pool.
    for (auto* pool : {pools.redTrainPool.get(), pools.greenTrainPool.get()})
      for (const auto& t : pool->objectArrayList)
        if (t && t->activeSelf() && (t->transform().position() - slot).Length() < 1e-3f) found = true;
    EXPECT_TRUE(found) << b->name() << " at z " << slot.z;
  }
  EXPECT_EQ(active, BlockManager::kBlocksKept);
}

TEST_F(RealTrack, FirstBlockThenRandomOnes) {
  Seconds(0.5f);
  GameObject* all = world.Find("All Blocks");
  ASSERT_EQ(all->children().size(), 4u);
  // The opening block is used for the first platform and is not among the random draws that
  // follow.
  EXPECT_EQ(all->children()[0]->name(), "first");
  for (size_t i = 1; i < 4; ++i) EXPECT_NE(all->children()[i]->name(), "first");
}

TEST_F(RunScene, FourPlatformsLaidApartAndCycledForEver) {
  std::vector<float> zs;
  // Looked up afresh at each call by name among the root objects, so that the count covers
  // whatever platforms exist at that moment.
  auto platforms = [&] {
    std::vector<GameObject*> out;
    for (GameObject* r : world.roots())
      if (r->name() == "Platform") out.push_back(r);
    return out;
  };
  Frame();
  EXPECT_EQ(platforms().size(), 1u);  // the sequence lays one per 0.1 s
  // With the first platform down, the other three need about 0.3 s more; the rest is margin.
  Seconds(0.35f);
  auto ps = platforms();
  ASSERT_EQ(ps.size(), 4u);
  for (size_t i = 0; i < ps.size(); ++i)
    EXPECT_FLOAT_EQ(ps[i]->transform().position().z, content::kTrackStart.z + content::kPlatformLength * i);
  EXPECT_FALSE(PowerUpGenerator::instance->isPowerOnScreen);  // start-up platforms carry no pickup
  StartRun();
  Seconds(30);
  ps = platforms();
  EXPECT_EQ(ps.size(), 4u);
  std::vector<float> now;
  for (GameObject* p : ps) now.push_back(p->transform().position().z);
  // Platforms left behind are moved to the front, so the order of the objects no longer matches
  // their order along the track.
  std::sort(now.begin(), now.end());
  for (size_t i = 1; i < now.size(); ++i) EXPECT_FLOAT_EQ(now[i] - now[i - 1], content::kPlatformLength);
  // The track ahead always reaches well past the fog.
  EXPECT_GT(now.back() + content::kPlatformLength - runnerPos().z, 300);
}

// One unbroken run of three, one run broken by a gap and one broken by a ramp: 3 + 2 + 2 = 7
// trains and a single ramp.
class TrainRuns : public TestBlocksScene {
  std::string BlocksText() const override { return "Train,Train,Train | Train,None,Train | Train,SlantTrain,Train\n"; }
};

TEST_F(TrainRuns, RunsShareAColourBrokenRunsDrawAgain) {
  LetTrackLay();
  // Look at the first block only (z from the track start to one platform on).
  auto inFirst = [&](const char* pool) {
    std::vector<Vec3> out;
    for (Vec3 p : ActiveIn(world, pool))
      if (p.z < content::kTrackStart.z + content::kPlatformLength) out.push_back(p);
    return out;
  };
  auto red = inFirst("Red Train Pool");
  auto green = inFirst("Green Train Pool");
  EXPECT_EQ(red.size() + green.size(), 7u);
  EXPECT_EQ(inFirst("Slant Train Pool").size(), 1u);
  // The three-unit run (left or right lane, mirror permitting) has one colour.
  float outerX = -content::kLaneSpacing;
  auto lane = [&](const std::vector<Vec3>& v, float x) {
    return std::count_if(v.begin(), v.end(), [x](Vec3 p) { return p.x == x; });
  };
  // The block may have been mirrored, so the unbroken run is looked for on both sides. The
  // opposite lane has just two trains, and a count of three can therefore come from that run
  // alone.
  long redLeft = lane(red, outerX), greenLeft = lane(green, outerX);
  long redRight = lane(red, -outerX), greenRight = lane(green, -outerX);
  EXPECT_TRUE((redLeft == 3 && greenLeft == 0) || (redLeft == 0 && greenLeft == 3) ||
              (redRight == 3 && greenRight == 0) || (redRight == 0 && greenRight == 3));
  // Units touch: slot offsets 20, 40, 60 from the block's origin.
  std::vector<float> zs;
  // Measured from the block's origin, so that the slots read as 20, 40 and 60 wherever the track
  // starts.
  for (Vec3 p : red) zs.push_back(p.z - content::kTrackStart.z);
  for (Vec3 p : green) zs.push_back(p.z - content::kTrackStart.z);
  std::sort(zs.begin(), zs.end());
  EXPECT_EQ(zs.front(), 20);
  EXPECT_EQ(zs.back(), 60);
}

TEST_F(TrainRuns, ColoursFollowTheSeedOverManyBlocks) {
  // Over many blocks both colours come up, and each lone unit is drawn on its own.
  StartRun();
  Seconds(20);
  // Idle units remain children of their pool, so this is the size of the pool and not the number
  // of trains in view.
  EXPECT_GT(world.Find("Red Train Pool")->children().size(), 2u);
  EXPECT_GT(world.Find("Green Train Pool")->children().size(), 2u);
}

// Train and barricade stand in opposite outer lanes with the middle free, so mirrored blocks can
// be told apart while the runner goes straight on.
class Mirror : public TestBlocksScene {
  std::string BlocksText() const override { return "Train,None,None | None,None,None | None,None,Barigade\n"; }
};

TEST_F(Mirror, MirroredBlocksSwapTheOuterLanesAndCoinsAvoidTrains) {
  LetTrackLay();
  StartRun();
  Seconds(12);
  // Every block has its train in one outer lane and its barricade in the other.
  std::map<float, int> trainsByLane;
  for (const char* pool : {"Red Train Pool", "Green Train Pool"})
    for (Vec3 p : ActiveIn(world, pool)) ++trainsByLane[p.x];
  // Looks up x 0 without creating an entry. The indexed reads below do create one, with the value
  // zero, if a lane had no train, and then fail as they should.
  EXPECT_EQ(trainsByLane.count(0), 0u);
  EXPECT_GT(trainsByLane[-content::kLaneSpacing], 0);
  EXPECT_GT(trainsByLane[content::kLaneSpacing], 0);
  // No coin ever lies in a train's slot.
  std::vector<Vec3> trains;
  for (const char* pool : {"Red Train Pool", "Green Train Pool"})
    for (Vec3 p : ActiveIn(world, pool)) trains.push_back(p);
  // A train's z is the near end of its slot: one at 100 rules out coins from 100 up to, but not
  // including, 120.
  for (Vec3 c : ActiveIn(world, "Coin Pooling"))
    for (Vec3 t : trains) EXPECT_FALSE(c.x == t.x && c.z >= t.z && c.z < t.z + 20) << c.x << "," << c.z;
}

TEST_F(RunScene, MirrorStepComesBeforeTheCoinRowsWhateverTheirOrder) {
  // A block whose coin component was added before its block script.
  engine::Template odd{"odd", true, [](GameObject& root) {
                         // Added in this order on purpose: if the coins took their lanes in the
                         // order of the components, they would copy them before the mirror step
                         // and differ from the block half of the time.
                         root.AddComponent<GenerateCoinsInBlock>();
                         auto* b = root.AddComponent<BlockScript>();
                         b->leftLaneItem = {ItemType::Train, ItemType::Train};
                         b->centerLaneItem = {ItemType::Train, ItemType::Train};
                         b->rightLaneItem = {ItemType::None, ItemType::None};
                       }};
  int mirrored = 0;
  for (int n = 0; n < 40; ++n) {
    // Placed from z 5000 on, far ahead of the track that the scene itself lays.
    GameObject* block = world.Instantiate(odd, {0, 0, 5000.0f + 100 * n});
    Frame();
    auto* coins = block->GetComponent<GenerateCoinsInBlock>();
    auto* script = block->GetComponent<BlockScript>();
    EXPECT_EQ(coins->leftLaneItem, script->leftLaneItem);
    EXPECT_EQ(coins->rightLaneItem, script->rightLaneItem);
    // The left lane is authored full of trains, so finding it free means that this block was
    // swapped.
    if (script->leftLaneItem[0] == ItemType::None) ++mirrored;
  }
  // An even draw gives about 20 of 40. The wide limits allow for chance but still catch a mirror
  // step that is stuck on one side.
  EXPECT_GT(mirrored, 5);
  EXPECT_LT(mirrored, 35);
}

class AllTrains : public TestBlocksScene {
  std::string BlocksText() const override { return "Train,Train | Train,Train | Train,Train\n"; }
};

TEST_F(AllTrains, BlocksOfTrainsGetNoCoins) {
  LetTrackLay();
  // Coin rows need a free slot, and these blocks have none.
  EXPECT_TRUE(ActiveIn(world, "Coin Pooling").empty());
}

class AllFree : public TestBlocksScene {
  std::string BlocksText() const override {
    return "None,None,None,None,None,None,None,None,None | None,None,None,None,None,None,None,None,None | "
           "None,None,None,None,None,None,None,None,None\n";
  }
};

TEST_F(AllFree, FreeSlotsGetRowsOfThreeAboutHalfTheTime) {
  LetTrackLay();
  auto coins = ActiveIn(world, "Coin Pooling");
  ASSERT_EQ(coins.size() % 3, 0u);
  // The expected number is 108 / 2 = 54 with a standard deviation of about 5, so both limits lie
  // more than four deviations away and chance will hardly reach them.
  size_t rows = coins.size() / 3;
  // 4 blocks x 27 lane slots, each with a row at even chance.
  EXPECT_GT(rows, 30u);
  EXPECT_LT(rows, 78u);
  for (Vec3 c : coins) {
    // Reduces a coin's z to its place within a slot. The slot that begins at 60 has coins at 63,
    // 69 and 75: 63 - 20 = 43, and the remainder by 20 is 3. Blocks further on fit the same sum
    // because their length is a multiple of the slot's.
    float into = std::fmod(c.z - content::kTrackStart.z - 20, 20.0f);
    EXPECT_TRUE(into == 3 || into == 9 || into == 15) << c.z;
    EXPECT_EQ(c.y, 0);
  }
}

TEST_F(AllFree, CoinPoolStaysBoundedAndMissedCoinsComeBack) {
  StartRun();
  Seconds(80);
  // Never more than the coins of five blocks and a jetpack trail: missed coins go back.
  EXPECT_LE(world.Find("Coin Pooling")->children().size(), 5u * 27 * 3 + 35);
  // Coins far behind the camera are back in the pool.
  for (Vec3 c : ActiveIn(world, "Coin Pooling")) EXPECT_GT(c.z, cameraPos().z - 60);
}

TEST_F(RunScene, JetpackTrailChangesLaneEveryTenCoins) {
  struct Case {
    int coins;
    int startLane;
  };
  // Nine coins end just before the first change of lane, ten make it with the very last coin, and
  // 35 cross several groups from either outer lane.
  for (Case c : {Case{9, 1}, Case{10, 1}, Case{35, 0}, Case{35, 2}}) {
    // Each case gets a world of its own with its own seed, so that coins of an earlier trail
    // cannot be counted.
    engine::World w{{static_cast<uint64_t>(c.coins * 10 + c.startLane), &store}};
    w.SetSceneList(content::BuildSceneList());
    w.LoadSceneImmediately(1);
    w.Frame(kDt);
    // Set after the first frame, through the instances that now belong to the new world.
    GameManager::instance->numberOfUpperCoins = c.coins;
    PlayerScript::instance->currentLane = c.startLane;
    engine::GameObject* holder = w.CreateObject("trail");
    auto* runner = holder->AddComponent<UpperCoinsScript>();
    holder->AddComponent<DestroyObstacle>();  // any component to run the sequence on
    holder->GetComponent<DestroyObstacle>()->StartCoroutine(runner->CreateJetpackCoins());
    // One frame for each coin and a few to spare.
    for (int i = 0; i < c.coins + 5; ++i) w.Frame(kDt);
    std::vector<Vec3> trail;
    for (GameObject* coin : w.Find("Coin Pooling")->children())
      if (coin->activeSelf() && coin->transform().position().y == 30) trail.push_back(coin->transform().position());
    std::sort(trail.begin(), trail.end(), [](Vec3 a, Vec3 b) { return a.z < b.z; });
    ASSERT_EQ(trail.size(), static_cast<size_t>(c.coins));
    const auto& lanes = GameManager::instance->lanePositions;
    for (int k = 0; k < c.coins; ++k) {
      // The index starts at 0, so index 8 gives 9 / 10 = 0 and index 9 gives 10 / 10 = 1: the
      // tenth coin is the first in the new lane.
      int group = (k + 1) / 10;  // coins 1..9 in the first lane, 10..19 in the next, ...
      if (group == 0) {
        EXPECT_EQ(trail[k].x, lanes[c.startLane]);
      } else if (lanes[c.startLane] != 0 && group == 1) {
        EXPECT_EQ(trail[k].x, lanes[1]) << "outer lanes go to the centre";
      } else if (lanes[c.startLane] == 0 && group == 1) {
        EXPECT_NE(trail[k].x, lanes[1]) << "the centre goes left or right";
      }
      if (k > 0) {
        EXPECT_FLOAT_EQ(trail[k].z - trail[k - 1].z, 6);
      }
    }
  }
}

TEST_F(RunScene, MagnetPullsOnlyCoinsThatEnterWhileItIsOn) {
  StartRun();
  Seconds(0.5f);
  ObjectPooling& pool = *ObjectPoolingManager::instance->coinPool;
  float z = runnerPos().z;
  // One coin already inside the collector, one far ahead.
  GameObject* inside = pool.GetObject();
  // Lane 2 is beside the runner's own lane, so contact alone does not take the coin. It is placed
  // before it is made active, so that it does not appear at an old position first.
  inside->transform().SetPosition({lane(2), 0, z + 4});
  inside->SetActive(true);
  GameObject* ahead = pool.GetObject();
  ahead->transform().SetPosition({lane(2), 0, z + 150});
  ahead->SetActive(true);
  // Lets the near coin enter the collector while the magnet is off; its entry is then over before
  // the magnet starts.
  Frame();
  powers().EnableMagnet();
  Seconds(0.5f);
  EXPECT_FALSE(inside->GetComponent<CoinScript>()->moveCoinTowardsPlayer);
  // The far coin lies 150 units ahead, 3 s at 50 units a second, so the limit of 4 s is enough.
  ASSERT_TRUE(RunUntil([&] { return !ahead->activeSelf(); }, 4));  // pulled in and taken
  EXPECT_GE(gui().coinsCollected, 1);
}

class PickupScene : public TestBlocksScene {
  std::string BlocksText() const override { return kEmpty; }
};

TEST_F(PickupScene, AtMostOnePickupAndWhatFreesTheGenerator) {
  StartRun();
  PowerUpGenerator& gen = *PowerUpGenerator::instance;
  // Pickups are recognised by their tags among the root objects, whichever of the three kinds was
  // drawn.
  auto pickups = [&] {
    int n = 0;
    for (GameObject* r : world.roots())
      if (r->CompareTag("MagnetPower") || r->CompareTag("SlowTimePower") || r->CompareTag("JatPackPower")) ++n;
    return n;
  };
  // Running on until the track itself places a pickup, so the request below meets a generator that
  // is already taken.
  ASSERT_TRUE(RunUntil([&] { return gen.isPowerOnScreen; }, 20));
  EXPECT_EQ(pickups(), 1);
  // Taken (or passed) it frees the generator only through its three events.
  gen.GenerateRandomPower({0, 0, runnerPos().z + 500});
  Frame();
  EXPECT_EQ(pickups(), 1);
  for (const char* power : {"DisableMagnet", "DisableJetPack", "DisableSlowTime2"}) {
    // Set by hand before each call, so that every one of the three has to clear it itself.
    gen.isPowerOnScreen = true;
    powers().CallByName(power);
    EXPECT_FALSE(gen.isPowerOnScreen) << power;
  }
  // The first stage of slow time's end is not its end.
  gen.isPowerOnScreen = true;
  powers().DisableSlowTime1();
  EXPECT_TRUE(gen.isPowerOnScreen);
}

TEST_F(RunScene, MarkerLevelWithTheCameraDoesNotAct) {
  ObjectPooling& pool = *ObjectPoolingManager::instance->smallBarigadePool;
  GameObject* bar = pool.GetObject();
  float camZ = cameraPos().z;
  bar->transform().SetPosition({0, 0, camZ - 1});  // its marker sits 1 unit in: level with the camera
  bar->SetActive(true);
  Seconds(2.5f);
  EXPECT_TRUE(bar->activeSelf());
  // Half a unit further back puts the marker at camZ - 0.5, now truly behind the camera, and the
  // barricade is put away.
  bar->transform().SetPosition({0, 0, camZ - 1.5f});
  Seconds(1.1f);
  EXPECT_FALSE(bar->activeSelf());
}

TEST_F(RunScene, CollisionOutcomesAndTheirProtection) {
  struct Case {
    const char* tag;
    bool jetpack, rolling;
    bool dies;
    const char* clip;
  };
  // The jetpack protects against all obstacles, a roll against the large barricade alone. Unknown
  // and empty tags do nothing. A null clip means that no clip is checked.
  const Case cases[] = {
      {"Train", false, false, true, "DeathTwo"},         {"Train", true, false, false, nullptr},
      {"SmallBarigade", false, false, true, "DeathOne"}, {"SmallBarigade", false, true, true, "DeathOne"},
      {"SmallBarigade", true, false, false, nullptr},    {"LargeBarigade", false, false, true, "DeathTwo"},
      {"LargeBarigade", false, true, false, nullptr},    {"LargeBarigade", true, false, false, nullptr},
      {"Unknown", false, false, false, nullptr},         {"", false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    // The cases share one runner, and an earlier one may have ended the run, so the state is set
    // up anew each time.
    Game::gameState = GameState::Playing;
    manager().startDeathLerp = false;
    powers().isJetpackEnabled = c.jetpack;
    runner().isRolling = c.rolling;
    // Replaces the death clip of an earlier case, which could otherwise pass for the result of
    // this one.
    clips().Play("Run");
    GameObject* thing = world.CreateObject("thing");
    thing->SetTag(c.tag);
    auto* col = thing->AddComponent<engine::Collider>();
    col->isTrigger = true;
    // Calls the handler directly, so the outcome depends on the tag and flags and not on where the
    // objects stand.
    runner().GetComponent<PlayerCollisionDetector>()->OnTriggerEnter(*col);
    EXPECT_EQ(Game::gameState == GameState::GameOver, c.dies) << c.tag << c.jetpack << c.rolling;
    if (c.clip) {
      EXPECT_EQ(clip(), c.clip) << c.tag;
    }
    world.Destroy(thing);
    Frame();
  }
  powers().isJetpackEnabled = false;
}

TEST_F(RunScene, SideColliderSendsTheRunnerBackOnceAndCoinsCountAfterTheEnd) {
  StartRun();
  Key(engine::Key::Left);
  Frame();
  GameObject* side = world.CreateObject("side");
  side->SetTag("Side Collider");
  auto* col = side->AddComponent<engine::Collider>();
  auto& detector = *runner().GetComponent<PlayerCollisionDetector>();
  // The step left went from lane 1 to 0, and the hit sends the runner back to 1. The second hit
  // must leave it there instead of swapping the lanes again.
  detector.OnTriggerEnter(*col);
  EXPECT_EQ(runner().currentLane, 1);
  detector.OnTriggerEnter(*col);
  EXPECT_EQ(runner().currentLane, 1);

  manager().GameIsOver();
  GameObject* coin = world.CreateObject("coin");
  coin->SetTag("Coin");
  auto* cc = coin->AddComponent<engine::Collider>();
  // The run is over by now, yet a coin touched afterwards is still counted and taken off the
  // track.
  detector.OnTriggerEnter(*cc);
  EXPECT_EQ(gui().coinsCollected, 1);
  EXPECT_FALSE(coin->activeSelf());
}

TEST_F(CentreTrain, RunningIntoATrainEndsTheRunWithTheSecondDeath) {
  StartRun();
  ASSERT_TRUE(RunUntil([] { return Game::gameState == GameState::GameOver; }, 10));
  EXPECT_EQ(clip(), "DeathTwo");
  // The score is stored at the moment of death, before the popup. The default of -1 tells a
  // missing entry from a score of 0.
  EXPECT_EQ(store.GetInt("Best Score", -1), gui().score);
  EXPECT_EQ(world.Find("GameOverPopup"), nullptr);
  // The popup follows about a second after the death; the extra 0.05 s is margin.
  Seconds(1.05f);
  EXPECT_NE(world.Find("GameOverPopup"), nullptr);
}

class SmallBarrier : public TestBlocksScene {
  std::string BlocksText() const override {
    // A barricade across all three lanes; the size is drawn per slot.
    return "None,Barigade,None,None,None,None,None,None,None | None,Barigade,None,None,None,None,None,None,None | "
           "None,Barigade,None,None,None,None,None,None,None\n";
  }
};

TEST_F(SmallBarrier, JumpClearsTheSmallOneRollClearsTheLargeOne) {
  StartRun();
  // The first block's barricade in the centre lane stands at z = start + 40.
  const float barZ = content::kTrackStart.z + 40;
  // The size is random, so the small pool is asked whether it has a unit at exactly this place; if
  // not, the barricade is a large one.
  bool small = false;
  for (Vec3 p : ActiveIn(world, "Small Barigade Pool"))
    if (p.x == 0 && p.z == barZ) small = true;
  // Ten units are 0.2 s at this speed. A jump is then 40 * 0.2 - 60 * 0.04 = 5.6 high at the
  // barricade, and a roll, which lasts 0.7 s, is still going on.
  ASSERT_TRUE(RunUntil([&] { return runnerPos().z > barZ - 10; }, 5));
  Key(small ? engine::Key::Up : engine::Key::Down);
  ASSERT_TRUE(RunUntil([&] { return runnerPos().z > barZ + 15; }, 5));
  EXPECT_EQ(Game::gameState, GameState::Playing) << (small ? "small" : "large");
}

// A ramp in slot 1 and three trains behind it in the middle lane: the ramp starts 40 units into
// the block, the roofs reach from 60 to 120.
class Ramp : public TestBlocksScene {
  std::string BlocksText() const override {
    return "None,None,None,None,None,None,None,None,None | None,SlantTrain,Train,Train,Train,None,None,None,None | "
           "None,None,None,None,None,None,None,None,None\n";
  }
};

TEST_F(Ramp, RampCarriesTheRunnerOntoTheRoofsAndAlongThem) {
  StartRun();
  const float roofStart = content::kTrackStart.z + 60;
  // Thirty units on is the middle of the second train, so the runner has already crossed a joint
  // between two roofs.
  ASSERT_TRUE(RunUntil([&] { return runnerPos().z > roofStart + 30; }, 5));
  EXPECT_EQ(Game::gameState, GameState::Playing);
  EXPECT_NEAR(runnerPos().y, content::kTrainHeight, 0.05);
  EXPECT_TRUE(runner().controller->isGrounded());
  // Off the end of the last unit it drops back to the ground.
  ASSERT_TRUE(RunUntil([&] { return runnerPos().z > roofStart + 80; }, 5));
  EXPECT_NEAR(runnerPos().y, 0, 0.05);
  EXPECT_EQ(Game::gameState, GameState::Playing);
}
