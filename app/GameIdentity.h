// The names the game goes by outside its own screens: the window title, the games
// service's leaderboard and the folder its saved data lives in. The engine takes them from
// here; the data folder's name must not change, or players lose their saved progress.
#pragma once

namespace brisko::app {

inline constexpr const char* kGameTitle = "Brisko Run";
inline constexpr const char* kLeaderboardName = "BriskoRun";
inline constexpr const char* kDataFolderName = "brisko";

}  // namespace brisko::app
