// The step both opening widgets end in: log the opening and ask for an interstitial once
// `count` openings have reached the ad manager's start count.
#pragma once

#include <string_view>

namespace brisko {

void CheckOpeningInsert(std::string_view objectName, int count);

}  // namespace brisko
