// How the track picks the template of its next block. Each template belongs to a difficulty
// tier: tier 0, the shipped mix, is drawn alone until a harder tier enters at its distance
// along the track; from there each tier comes with its weight at the block's distance, a
// weight that grows with the distance up to a ceiling, and within a tier every template is
// equally likely. Every draw goes through the game's one random stream.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brisko {

class BlockTiers {
 public:
  // One row of the tier table (content/data/difficulty.txt).
  struct Tier {
    int tier = 0;
    float enters = 0;  // the distance along the track (z) from which the tier comes
    float weight = 0;  // its weight there; tier 0's is always 1
    float growth = 0;  // weight gained per 1000 units beyond
    float most = 0;    // the weight never grows past this
  };
  static constexpr float kGrowthPer = 1000;

  // Parses the table, one "N: enters, weight, growth, most" a line, '#' comments; on a bad
  // line returns false with an error naming it. Tier 0 has no row: it is always there.
  static bool Parse(std::string_view text, std::vector<Tier>& out, std::string& error);

  // The tier of each template, in template order, and the table. A tier needs both a row
  // and a template to come; returns, for the log, what the two leave out ("" when nothing).
  std::string Set(const std::vector<int>& templateTiers, const std::vector<Tier>& table);
  bool empty() const { return tiers_.empty(); }

  // The weight of `tier` for a block at `distance`: 0 before it enters (or without templates).
  float Weight(int tier, float distance) const;
  // The template for a block at `distance`, or -1 when there is none. While tier 0 alone
  // can come this is a single uniform integer draw over its templates, as the track always
  // drew; once another tier has weight, a number draw picks the tier first.
  int Draw(float distance) const;

 private:
  struct Entry {
    Tier row;
    std::vector<int> templates;
  };
  static float WeightOf(const Entry& e, float distance);
  std::vector<Entry> tiers_;  // tier 0 first, then the table's rows in tier order
};

}  // namespace brisko
