// What stands in one slot of one lane of a block.
#pragma once

#include <cstdint>

namespace brisko {

enum class ItemType : int32_t { None = 0, Train = 1, SlantTrain = 2, Barigade = 3 };

}  // namespace brisko
