/*
 * Checks how the static counters in Game travel to and from the store, without loading a scene.
 * The calls take no store argument and reach it through the world built on it. The store logs its
 * writes in order, while the statics are reset around every test because they would otherwise
 * carry over into the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PrefStore.h"
#include "engine/core/World.h"
#include "game/core/Game.h"

using namespace brisko;

namespace {

// Remembers the order of writes, to check what a save touches.
class RecordingStore : public engine::PrefStore {
 public:
  // Kept apart from the entries, because a sorted map cannot show in which order the keys were
  // written.
  std::vector<std::string> writes;
  int32_t GetInt(std::string_view key, int32_t d) const override { return inner.GetInt(key, d); }
  bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
  bool SetInt(std::string_view key, int32_t v) override {
    writes.push_back(std::string(key) + "=" + std::to_string(v));
    return inner.SetInt(key, v);
  }
  bool DeleteAll() override {
    writes.push_back("*deleted*");
    return inner.DeleteAll();
  }
  const std::map<std::string, int32_t, std::less<>>& Entries() const override { return inner.Entries(); }
  // Tests fill this one directly, so that their own preparation does not appear among the recorded
  // writes.
  engine::MemoryPrefStore inner;
};

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override { Game::ResetStatics(); }
  void TearDown() override { Game::ResetStatics(); }
  // Declared before the world, which holds a pointer to it, so that it is destroyed after the
  // world.
  RecordingStore store;
  engine::World world{{0, &store}};
};

}  // namespace

TEST_F(GameStateTest, FreshProcessAndFreshStore) {
  EXPECT_EQ(Game::gameState, GameState::None);
  Game::LoadGameSettings();
  EXPECT_EQ(Game::bestScore, 0);
  EXPECT_EQ(Game::boostPowerCount, 0);
  EXPECT_EQ(Game::MegnetPowerCount, 0);
  EXPECT_TRUE(store.Entries().empty());  // loading writes nothing
}

TEST_F(GameStateTest, SaveWritesTheThreeCountersInOrder) {
  Game::bestScore = 812;
  Game::boostPowerCount = 3;
  Game::MegnetPowerCount = 4;
  Game::SaveGameSettings();
  EXPECT_EQ(store.writes, (std::vector<std::string>{"Best Score=812", "Boost Power=3", "Megnet Power=4"}));
  // Clears the counters in memory, so the values checked below can only have come from the store.
  Game::ResetStatics();
  Game::LoadGameSettings();
  EXPECT_EQ(Game::bestScore, 812);
  EXPECT_EQ(Game::boostPowerCount, 3);
  EXPECT_EQ(Game::MegnetPowerCount, 4);
}

// Only "Boost Power" is stored, so only that counter changes. The other two keep what they had
// instead of falling to 0.
TEST_F(GameStateTest, LoadKeepsCurrentValuesForAbsentKeys) {
  store.inner.SetInt("Boost Power", 9);
  Game::bestScore = 50;
  Game::MegnetPowerCount = 2;
  Game::LoadGameSettings();
  EXPECT_EQ(Game::bestScore, 50);
  EXPECT_EQ(Game::boostPowerCount, 9);
  EXPECT_EQ(Game::MegnetPowerCount, 2);
}

// The coins and the unlocked character go, and exactly three keys come back. The best score
// returns as 0, the two power counts with their values from before.
TEST_F(GameStateTest, ResetEmptiesTheStoreAndWritesBackTheCounts) {
  store.inner.SetInt("TotalCoins", 4000);
  store.inner.SetInt("Character2", 1);
  Game::bestScore = 700;
  Game::boostPowerCount = 5;
  Game::MegnetPowerCount = 6;
  Game::Reset();
  EXPECT_EQ(Game::bestScore, 0);
  EXPECT_EQ(Game::boostPowerCount, 5);
  EXPECT_EQ(Game::MegnetPowerCount, 6);
  const auto& e = store.Entries();
  EXPECT_EQ(e.size(), 3u);
  EXPECT_EQ(e.at("Best Score"), 0);
  EXPECT_EQ(e.at("Boost Power"), 5);
  EXPECT_EQ(e.at("Megnet Power"), 6);
  // The deletion has to come first, or it would wipe the counts just written.
  EXPECT_EQ(store.writes.front(), "*deleted*");
}

TEST_F(GameStateTest, LaunchLoadsTheRecordSoALowerScoreNeverOverwritesIt) {
  struct Case {
    int stored, runScore, expected;
  };
  // A stored 500 survives a run of 100, gives way to one of 900, and a stored 0 gives way to 40.
  // If the launch did not load the record, the first case would compare 100 with a reset counter
  // and save 100.
  for (Case c : {Case{500, 100, 500}, Case{500, 900, 900}, Case{0, 40, 40}}) {
    store.inner.DeleteAll();
    store.inner.SetInt("Best Score", c.stored);
    Game::ResetStatics();
    Game::OnLaunch();
    // What the end of a run does with its score.
    Game::bestScore = std::max(c.runScore, Game::bestScore);
    Game::SaveGameSettings();
    EXPECT_EQ(store.GetInt("Best Score", -1), c.expected) << c.stored << " vs " << c.runScore;
  }
}
