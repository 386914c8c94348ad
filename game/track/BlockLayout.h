// Lane layouts of blocks as designers write them: one layout a line, the three lanes
// (left, centre, right) separated by '|', each a comma list of None, Train, SlantTrain,
// Barigade. '#' starts a comment. A line "tier N" puts the layouts after it in difficulty
// tier N (0, the shipped mix, until the first such line).
//
//   # a train in the middle with a ramp up to it
//   None,None,Barigade | SlantTrain,Train,Train | None,None,None
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/track/ItemType.h"

namespace brisko {

// A lane of a block holds at most this many slots; more is a broken file, not a block.
inline constexpr size_t kMaxBlockSlots = 64;

struct BlockLayout {
  std::string name;                            // "line N" unless the file names it
  std::array<std::vector<ItemType>, 3> lanes;  // left, centre, right; equal lengths
  int line = 0;
  int tier = 0;
};

// The highest tier a layout file may name.
inline constexpr int kMaxBlockTier = 9;

// Parses the whole text; on a bad line returns false with an error naming it.
bool ParseBlockLayouts(std::string_view text, std::vector<BlockLayout>& out, std::string& error);
const char* ItemTypeName(ItemType t);

}  // namespace brisko
