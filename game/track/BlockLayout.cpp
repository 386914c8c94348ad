/*
 * Turns layout text into BlockLayout records and gives item types their names back.
 * ParseBlockLayouts walks the text line by line, cuts comments and spaces, and carries the current
 * tier down from a tier line to the layouts below it. Any other line is split at '|' into lanes
 * and at ',' into items, which ParseItem matches by exact spelling. Results gather in a local
 * vector and reach the caller only once the whole text has passed, so a failed parse leaves the
 * caller's old layouts as they were.
 */
#include "game/track/BlockLayout.h"

namespace brisko {

namespace {

// Works on a view, so nothing is copied. Dropping '\r' lets files with Windows line ends parse the
// same.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool ParseItem(std::string_view word, ItemType& out) {
  if (word == "None")
    out = ItemType::None;
  else if (word == "Train")
    out = ItemType::Train;
  else if (word == "SlantTrain")
    out = ItemType::SlantTrain;
  else if (word == "Barigade")
    out = ItemType::Barigade;
  else
    return false;
  return true;
}

}  // namespace

// Keep the spellings in step with ParseItem, so that a printed name can be read back.
const char* ItemTypeName(ItemType t) {
  switch (t) {
    case ItemType::None: return "None";
    case ItemType::Train: return "Train";
    case ItemType::SlantTrain: return "SlantTrain";
    case ItemType::Barigade: return "Barigade";
  }
  return "None";
}

bool ParseBlockLayouts(std::string_view text, std::vector<BlockLayout>& out, std::string& error) {
  std::vector<BlockLayout> layouts;
  int lineNo = 0;
  int tier = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so errors and default names match the
    // line shown in an editor.
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) {
      if (end == text.size()) break;
      continue;
    }
    auto fail = [&](const std::string& why) {
      error = "block layouts line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    // The test for '|' lets a layout whose own name begins with "tier" through as a layout.
    if (line.starts_with("tier") && line.find('|') == std::string_view::npos) {
      const std::string_view number = Trim(line.substr(4));
      // One character is compared, which holds only while kMaxBlockTier is a single digit.
      if (number.size() != 1 || number[0] < '0' || number[0] > '0' + kMaxBlockTier)
        return fail("a tier line names one tier from 0 to " + std::to_string(kMaxBlockTier));
      tier = number[0] - '0';
      if (end == text.size()) break;
      continue;
    }
    BlockLayout layout;
    layout.line = lineNo;
    layout.tier = tier;
    layout.name = "line " + std::to_string(lineNo);
    // An optional "name:" prefix.
    if (size_t colon = line.find(':'); colon != std::string_view::npos) {
      layout.name = std::string(Trim(line.substr(0, colon)));
      line = Trim(line.substr(colon + 1));
      if (layout.name.empty()) return fail("empty name before ':'");
    }
    int lane = 0;
    size_t start = 0;
    while (true) {
      size_t bar = line.find('|', start);
      std::string_view part =
          Trim(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
      // Checked before lanes[lane] is touched: a fourth part would index past the array of three.
      if (lane > 2) return fail("more than three lanes (expected left | centre | right)");
      if (part.empty()) return fail("lane " + std::to_string(lane + 1) + " is empty");
      size_t s = 0;
      while (true) {
        size_t comma = part.find(',', s);
        std::string_view word =
            Trim(part.substr(s, comma == std::string_view::npos ? std::string_view::npos : comma - s));
        ItemType item;
        // An empty word is refused here too, so "Train,,None" or a trailing comma fails.
        if (!ParseItem(word, item))
          return fail("unknown item '" + std::string(word) + "' (expected None, Train, SlantTrain or Barigade)");
        // Tested before the push, so 64 slots pass and the 65th fails.
        if (layout.lanes[lane].size() == kMaxBlockSlots)
          return fail("lane " + std::to_string(lane + 1) + " has more than " + std::to_string(kMaxBlockSlots) +
                      " slots");
        layout.lanes[lane].push_back(item);
        if (comma == std::string_view::npos) break;
        s = comma + 1;
      }
      ++lane;
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
    if (lane != 3) return fail("expected three lanes separated by '|', found " + std::to_string(lane));
    if (layout.lanes[0].size() != layout.lanes[1].size() || layout.lanes[1].size() != layout.lanes[2].size())
      return fail("the three lanes must have the same number of slots (" + std::to_string(layout.lanes[0].size()) +
                  ", " + std::to_string(layout.lanes[1].size()) + ", " + std::to_string(layout.lanes[2].size()) + ")");
    layouts.push_back(std::move(layout));
    if (end == text.size()) break;
  }
  // A text of nothing but comments, blanks and tier lines counts as a failure.
  if (layouts.empty()) {
    error = "block layouts: no layout found";
    return false;
  }
  out = std::move(layouts);
  return true;
}

}  // namespace brisko
