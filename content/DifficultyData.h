// The track's difficulty tiers as the designer wrote them (content/data/difficulty.txt,
// built into the game).
#pragma once

#include <string_view>

namespace brisko::content {

std::string_view DifficultyTiersText();

}  // namespace brisko::content
