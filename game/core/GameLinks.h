// The web addresses the game opens outside itself: the maker's list of apps, the game's
// own store page and its privacy policy. Kept in one place so that a release for another
// store changes them here.
#pragma once

namespace brisko::links {

inline constexpr char kMoreGames[] = "https://play.google.com/store/apps/developer?id=Brisko+Games";
inline constexpr char kRateGame[] = "https://play.google.com/store/apps/details?id=com.brisko.run";
inline constexpr char kPrivacyPolicy[] = "https://brisko.games/privacy";

}  // namespace brisko::links
