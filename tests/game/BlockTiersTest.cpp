// The track's difficulty tiers: the table's parsing, each tier's weight as the distance
// grows, the mix the draw gives at each distance, and that the draw is the track's old one
// until a tier enters and follows the seed after.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "content/BlockData.h"
#include "content/DifficultyData.h"
#include "engine/core/World.h"
#include "game/track/BlockLayout.h"
#include "game/track/BlockTiers.h"

using brisko::BlockTiers;

namespace {

// Three shipped templates, two of tier 1 and one of tier 2, listed out of order as a
// designer may write them.
const std::vector<int> kTemplateTiers = {0, 1, 0, 2, 1, 0};
// Past its entry distance a tier weighs weight + growth * (distance - enters) / 1000, held at
// most. Tier 2 thus starts at 0.5 at 2000 and reaches its cap of 1 at 3000. The rows stand in
// reverse order so that parsing has to sort them.
constexpr const char* kTable =
    "# tier: enters, weight, growth, most\n"
    "2: 2000, 0.5, 0.5, 1\n"
    "1: 1000, 0.25, 0.25, 2   # grows to 2 at 8000\n";

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a function returning void. An
// empty string from Set means that rows and templates match in both directions.
BlockTiers Fixture() {
  std::vector<BlockTiers::Tier> rows;
  std::string error;
  EXPECT_TRUE(BlockTiers::Parse(kTable, rows, error)) << error;
  BlockTiers tiers;
  EXPECT_EQ(tiers.Set(kTemplateTiers, rows), "");
  return tiers;
}

}  // namespace

TEST(BlockTiers, ParsesTheTableAndNamesTheBadLine) {
  std::vector<BlockTiers::Tier> rows;
  std::string error;
  ASSERT_TRUE(BlockTiers::Parse(kTable, rows, error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].tier, 1) << "rows come in tier order";
  EXPECT_FLOAT_EQ(rows[0].enters, 1000);
  EXPECT_FLOAT_EQ(rows[1].most, 1);
  struct Case {
    const char* text;
    const char* mentions;
  };
  // Each text breaks one rule, and the fragment must appear in its error. The second starts with a
  // blank line, so it also proves that blank lines count in the reported number. "1: 0, 2, 0, 1"
  // fails because its cap of 1 lies under its starting weight of 2.
  for (Case c : {Case{"1: 1, 1, 1\n", "four numbers"}, Case{"\n1: 1, 1, 1, 1, 1\n", "line 2"},
                 Case{"0: 0, 1, 0, 1\n", "tier 0 has no row"}, Case{"10: 0, 1, 0, 1\n", "from 1 to 9"},
                 Case{"1: 0, x, 0, 1\n", "'x' is not a number"}, Case{"1: 0, -1, 0, 1\n", "'-1'"},
                 Case{"1: 0, 2, 0, 1\n", "below the weight"}, Case{"1: 0, 1, 0, 1\n1: 5, 1, 0, 1\n", "already"},
                 Case{"1 0 1 0 1\n", "expected"}}) {
    EXPECT_FALSE(BlockTiers::Parse(c.text, rows, error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
  }
  // A tier line in a layout file puts the layouts after it in that tier.
  std::vector<brisko::BlockLayout> layouts;
  ASSERT_TRUE(brisko::ParseBlockLayouts("a: None|None|None\ntier 2\nb: None|None|None\n", layouts, error)) << error;
  EXPECT_EQ(layouts[0].tier, 0);
  EXPECT_EQ(layouts[1].tier, 2);
  EXPECT_FALSE(brisko::ParseBlockLayouts("tier two\na: None|None|None\n", layouts, error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

TEST(BlockTiers, SetReportsTiersThatCanNeverCome) {
  std::vector<BlockTiers::Tier> rows;
  std::string error;
  ASSERT_TRUE(BlockTiers::Parse("1: 0, 1, 0, 1\n2: 0, 1, 0, 1\n", rows, error));
  BlockTiers tiers;
  // One call must report both mismatches: a template in tier 3 without a row, and a row for tier 2
  // without a template.
  const std::string left = tiers.Set({0, 1, 3}, rows);
  EXPECT_NE(left.find("tier 3, which has no row"), std::string::npos) << left;
  EXPECT_NE(left.find("tier 2 has no template"), std::string::npos) << left;
  // Row 2 enters at 0 with weight 1, so at 500 only the lack of templates can make it 0.
  EXPECT_FLOAT_EQ(tiers.Weight(2, 500), 0) << "a tier without templates never weighs";
}

TEST(BlockTiers, EachTierEntersAtItsDistanceAndGrowsToItsMost) {
  const BlockTiers tiers = Fixture();
  struct Case {
    float distance, tier1, tier2;
  };
  // The entry distance is inclusive: tier 1 weighs 0 at 999 and 0.25 at 1000. At 2500 it weighs
  // 0.25 + 0.25 * 1.5 = 0.625, and tier 2 weighs 0.5 + 0.5 * 0.5 = 0.75.
  for (Case c : {Case{0, 0, 0}, Case{999, 0, 0}, Case{1000, 0.25f, 0}, Case{1999, 0.49975f, 0}, Case{2000, 0.5f, 0.5f},
                 Case{2500, 0.625f, 0.75f}, Case{3000, 0.75f, 1}, Case{8000, 2, 1}, Case{1e6f, 2, 1}}) {
    SCOPED_TRACE(c.distance);
    EXPECT_FLOAT_EQ(tiers.Weight(0, c.distance), 1);
    EXPECT_NEAR(tiers.Weight(1, c.distance), c.tier1, 1e-4);
    EXPECT_NEAR(tiers.Weight(2, c.distance), c.tier2, 1e-4);
  }
}

TEST(BlockTiers, TheDrawGivesEachTierItsShareAndEachTemplateAnEvenOneWithinIt) {
  const BlockTiers tiers = Fixture();
  // Draw is handed no generator; it takes its numbers from the live world's random stream, so a
  // world must exist here, and the fixed seed makes the counts repeatable.
  engine::World world{{7}};
  constexpr int kDraws = 40000;
  for (float distance : {500.0f, 1500.0f, 2500.0f, 9000.0f}) {
    SCOPED_TRACE(distance);
    std::array<int, 6> byTemplate{};
    std::array<int, 3> byTier{};
    for (int i = 0; i < kDraws; ++i) {
      const int k = tiers.Draw(distance);
      // Stops before a negative result is cast to size_t and used as an index.
      ASSERT_GE(k, 0);
      ++byTemplate[static_cast<size_t>(k)];
      ++byTier[static_cast<size_t>(kTemplateTiers[static_cast<size_t>(k)])];
    }
    // Tier 0 always weighs 1. At 2500 the total is 1 + 0.625 + 0.75 = 2.375, so tier 0 should get
    // about 0.421 of the draws and each of its three templates about 0.140.
    const float total = 1 + tiers.Weight(1, distance) + tiers.Weight(2, distance);
    for (int t = 0; t < 3; ++t)
      EXPECT_NEAR(byTier[static_cast<size_t>(t)] / float(kDraws), tiers.Weight(t, distance) / total, 0.015) << t;
    for (size_t k = 0; k < byTemplate.size(); ++k) {
      const int tier = kTemplateTiers[k];
      const int inTier = static_cast<int>(std::count(kTemplateTiers.begin(), kTemplateTiers.end(), tier));
      EXPECT_NEAR(byTemplate[k] / float(kDraws), tiers.Weight(tier, distance) / total / float(inTier), 0.015) << k;
    }
  }
}

TEST(BlockTiers, BeforeATierEntersTheDrawIsTheOldOneAndAfterItFollowsTheSeed) {
  const BlockTiers tiers = Fixture();
  const std::vector<int> shipped = {0, 2, 5};  // the tier-0 templates, in order
  engine::World world{{3}};
  std::vector<int> drawn, old;
  // 999 lies just short of tier 1's entry at 1000, so only tier 0 can be drawn.
  for (int i = 0; i < 300; ++i) drawn.push_back(tiers.Draw(999));
  // Read before reseeding, since the count is compared after the same seed has been replayed with
  // plain Range calls.
  const uint64_t draws = world.random().Draws();
  world.random().Seed(3);
  for (int i = 0; i < 300; ++i) old.push_back(shipped[static_cast<size_t>(engine::Random::Range(0, 3))]);
  EXPECT_EQ(drawn, old);
  EXPECT_EQ(world.random().Draws(), draws) << "one draw per block, as before";

  // Reseeds on every call, so a run depends on its seed alone. Its 60 distances, 0 to 11800, cross
  // both entry points.
  auto run = [&](uint64_t seed) {
    world.random().Seed(seed);
    std::vector<int> out;
    for (float z = 0; z < 12000; z += 200) out.push_back(tiers.Draw(z));
    return out;
  };
  EXPECT_EQ(run(11), run(11));
  EXPECT_NE(run(11), run(12));
}

// The shipped table keeps the track as it always was until the top speed: blocks are laid
// less than 830 units ahead of the runner, whose third speed-up comes at a score of 7300.
TEST(BlockTiers, TheShippedTiersEnterPastTheTopSpeedAndEachHasBlocks) {
  std::vector<BlockTiers::Tier> rows;
  std::string error;
  ASSERT_TRUE(BlockTiers::Parse(brisko::content::DifficultyTiersText(), rows, error)) << error;
  // Without rows the loop below would check nothing and pass.
  ASSERT_FALSE(rows.empty());
  for (const BlockTiers::Tier& t : rows) EXPECT_GE(t.enters, 7300 + 830) << "tier " << t.tier;
  std::vector<brisko::BlockLayout> layouts;
  ASSERT_TRUE(brisko::ParseBlockLayouts(brisko::content::BlockLayoutsText(), layouts, error)) << error;
  std::vector<int> templateTiers;
  for (const brisko::BlockLayout& l : layouts) templateTiers.push_back(l.tier);
  BlockTiers tiers;
  EXPECT_EQ(tiers.Set(templateTiers, rows), "");
}
