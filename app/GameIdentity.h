// The names the game goes by outside its own screens: the window title, the games
// service's leaderboard, the folder its saved data lives in, and the line its house ads
// carry. The engine takes them from here; the data folder's name must not change, or
// players lose their saved progress.
#pragma once

namespace brisko::app {

inline constexpr const char* kGameTitle = "Brisko Run";
inline constexpr const char* kLeaderboardName = "BriskoRun";
inline constexpr const char* kDataFolderName = "brisko";

// The line under the game's name on its house ads (the desktop host's ad screens).
inline constexpr const char* kAdTagline = "Dash, dodge trains, grab every coin!";
// The same two on a Chinese phone.
inline constexpr const char* kGameTitleChinese = "布里斯科酷跑";
inline constexpr const char* kAdTaglineChinese = "冲刺、躲开火车、收集每一枚金币！";

}  // namespace brisko::app
