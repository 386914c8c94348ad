// The web addresses the game opens outside itself: the maker's list of apps and the game's
// own store page. Kept in one place so that a release for another store changes them here.
#pragma once

namespace brisko::links {

inline constexpr char kMoreGames[] = "https://play.google.com/store/apps/developer?id=Brisko+Games";
inline constexpr char kRateGame[] = "https://play.google.com/store/apps/details?id=com.brisko.run";

}  // namespace brisko::links
