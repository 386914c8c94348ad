// The names the game goes by outside its own screens: the window title, the games
// service's leaderboard, the folder its saved data lives in, and its pages on the web. The
// engine takes them from here; the data folder's name must not change, or players lose
// their saved progress.
#pragma once

namespace brisko::app {

inline constexpr const char* kGameTitle = "Brisko Run";
inline constexpr const char* kLeaderboardName = "BriskoRun";
inline constexpr const char* kDataFolderName = "brisko";

// The pages the desktop host opens for the phone host's shortcuts and its house ads.
inline constexpr const char* kStorePageUrl = "https://play.google.com/store/apps/details?id=com.brisko.run";
inline constexpr const char* kMoreGamesUrl = "https://play.google.com/store/apps/developer?id=Brisko+Games";
inline constexpr const char* kPrivacyPolicyUrl = "https://brisko.games/privacy";
// The house ad's lines.
inline constexpr const char* kAdTagline = "Dash, dodge trains, grab every coin!";

}  // namespace brisko::app
