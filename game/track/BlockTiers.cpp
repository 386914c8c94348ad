/*
 * Reads the difficulty table and draws block templates by tier weight. Parse checks and sorts the
 * rows; Set joins them with the tier of each template, putting tier 0 at the front of tiers_,
 * where Draw expects it. Draw then weighs the tiers at a distance, picks one, and picks evenly
 * among its templates. What it returns is an index into the list given to Set, which BlockManager
 * uses on blockPrefabs, so both lists must keep the same order.
 */
#include "game/track/BlockTiers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Compat.h"
#include "engine/core/World.h"
#include "game/track/BlockLayout.h"

namespace brisko {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool ParseNumber(std::string_view s, float& out) {
  s = Trim(s);
  if (s.empty()) return false;
  auto [ptr, ec] = engine::compat::FromChars(s.data(), s.data() + s.size(), out);
  // The whole word must be used up, so "1.5x" fails, and infinities and NaN are refused because
  // they would spoil the weight sums.
  return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

// The caller's rows are replaced only at the end, so they survive a bad line. A text without rows
// succeeds and leaves just tier 0 in play.
bool BlockTiers::Parse(std::string_view text, std::vector<Tier>& out, std::string& error) {
  std::vector<Tier> rows;
  int lineNo = 0;
  for (size_t pos = 0; pos <= text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "difficulty tiers line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return fail("expected 'tier: enters, weight, growth, most'");
    Tier t;
    const std::string_view number = Trim(line.substr(0, colon));
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), t.tier);
    if (ec != std::errc() || ptr != number.data() + number.size() || t.tier < 1 || t.tier > kMaxBlockTier)
      return fail("the tier is a number from 1 to " + std::to_string(kMaxBlockTier) + " (tier 0 has no row)");
    if (std::any_of(rows.begin(), rows.end(), [&](const Tier& r) { return r.tier == t.tier; }))
      return fail("tier " + std::to_string(t.tier) + " has a row already");
    float* fields[] = {&t.enters, &t.weight, &t.growth, &t.most};
    std::string_view rest = line.substr(colon + 1);
    for (size_t i = 0; i < std::size(fields); ++i) {
      const size_t comma = rest.find(',');
      const bool last = i + 1 == std::size(fields);
      // A comma must follow each field but the last, so three numbers and five numbers both fail
      // here.
      if ((comma == std::string_view::npos) != last) return fail("expected four numbers: enters, weight, growth, most");
      if (!ParseNumber(rest.substr(0, comma), *fields[i]) || *fields[i] < 0)
        return fail("'" + std::string(Trim(rest.substr(0, comma))) + "' is not a number of 0 or more");
      if (!last) rest = rest.substr(comma + 1);
    }
    // Otherwise the ceiling in WeightOf would cut the weight at the moment the tier enters.
    if (t.most < t.weight) return fail("the most weight is below the weight on entry");
    rows.push_back(t);
  }
  // Rows may be written in any order; sorting makes the same random number pick the same tier
  // whatever that order was.
  std::sort(rows.begin(), rows.end(), [](const Tier& a, const Tier& b) { return a.tier < b.tier; });
  out = std::move(rows);
  return true;
}

std::string BlockTiers::Set(const std::vector<int>& templateTiers, const std::vector<Tier>& table) {
  tiers_.clear();
  // Tier 0 enters at 0 with weight 1, no growth and a ceiling of 1. Since it is added even for an
  // empty table, empty() is false once Set has run.
  tiers_.push_back({Tier{0, 0, 1, 0, 1}, {}});
  for (const Tier& row : table) tiers_.push_back({row, {}});
  std::string left;
  for (size_t i = 0; i < templateTiers.size(); ++i) {
    auto e = std::find_if(tiers_.begin(), tiers_.end(), [&](const Entry& x) { return x.row.tier == templateTiers[i]; });
    if (e == tiers_.end()) {
      // The template is left out of every draw, but its index stays taken, so those after it keep
      // their numbers.
      left +=
          "template " + std::to_string(i) + " is in tier " + std::to_string(templateTiers[i]) + ", which has no row; ";
      continue;
    }
    e->templates.push_back(static_cast<int>(i));
  }
  for (const Entry& e : tiers_)
    if (e.row.tier != 0 && e.templates.empty()) left += "tier " + std::to_string(e.row.tier) + " has no template; ";
  // Cuts the "; " that each message ends with.
  if (!left.empty()) left.resize(left.size() - 2);
  return left;
}

// With enters 500, weight 0.5, growth 1 and most 2, the weight is 0 at 400, 0.5 + 1 * 500 / 1000 =
// 1 at 1000, and held to 2 at 3000.
float BlockTiers::WeightOf(const Entry& e, float distance) {
  if (e.templates.empty() || distance < e.row.enters) return 0;
  return std::min(e.row.most, e.row.weight + e.row.growth * (distance - e.row.enters) / kGrowthPer);
}

float BlockTiers::Weight(int tier, float distance) const {
  for (const Entry& e : tiers_)
    if (e.row.tier == tier) return WeightOf(e, distance);
  return 0;
}

int BlockTiers::Draw(float distance) const {
  float total = 0;
  // Tier 0 is left out of this sum, so a total of 0 means no harder tier can come yet and the tier
  // draw is skipped.
  for (size_t i = 1; i < tiers_.size(); ++i) total += WeightOf(tiers_[i], distance);
  const Entry* chosen = tiers_.empty() ? nullptr : &tiers_[0];
  if (total > 0) {
    total += WeightOf(tiers_[0], distance);
    float r = engine::Random::value() * total;
    for (const Entry& e : tiers_) {
      const float w = WeightOf(e, distance);
      if (w <= 0) continue;
      chosen = &e;  // the last one with weight, should r land on the very top
      // r walks down the weights: with weights 1 and 3, r = 2.5 passes tier 0, becomes 1.5 and
      // lands in the second tier.
      if (r < w) break;
      r -= w;
    }
  }
  // Reached when Set has not run, or when tier 0 has no templates and no harder tier has weight.
  if (!chosen || chosen->templates.empty()) return -1;
  const int k = engine::Random::Range(0, static_cast<int>(chosen->templates.size()));
  return chosen->templates[static_cast<size_t>(k)];
}

}  // namespace brisko
