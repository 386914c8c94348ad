// The track's block layouts as the designer wrote them (content/data/blocks.txt, built
// into the game).
#pragma once

#include <string_view>

namespace brisko::content {

std::string_view BlockLayoutsText();

}  // namespace brisko::content
