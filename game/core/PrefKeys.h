// Every key the game keeps in the preference store, in one place, so that all screens use
// one vocabulary. The texts are what stored files already hold: never rename them.
#pragma once

#include <string>
#include <string_view>

namespace brisko::prefkeys {

inline constexpr std::string_view kBestScore = "Best Score";
inline constexpr std::string_view kBoostPower = "Boost Power";
inline constexpr std::string_view kMegnetPower = "Megnet Power";
inline constexpr std::string_view kCurrentCharacter = "CurrentCharacter";
inline constexpr std::string_view kCurrentMap = "CurrentMap";
inline constexpr std::string_view kTotalCoins = "TotalCoins";
inline constexpr std::string_view kHighscore = "Highscore";
inline constexpr std::string_view kShowAds = "ShowAds";
inline constexpr std::string_view kScreenshot = "Screenshot";
inline constexpr std::string_view kVivoGameCenterDay = "vivo_gamecenter_day";
// The player's switches on the settings panel: 1 (or absent) on, 0 off.
inline constexpr std::string_view kMusicOn = "MusicOn";
inline constexpr std::string_view kSoundOn = "SoundOn";
inline constexpr std::string_view kVibrationOn = "VibrationOn";
// 1 once the player's first run has ended (or has shown every move's hint): the run's
// move hints show only while it is absent.
inline constexpr std::string_view kFirstRunHintsDone = "FirstRunHintsDone";

// "Character0", "Character1", ...: 1 when that character is unlocked.
inline std::string Character(int index) { return "Character" + std::to_string(index); }
// "Map0", "Map1", ...: 1 when that map is unlocked.
inline std::string Map(int index) { return "Map" + std::to_string(index); }

}  // namespace brisko::prefkeys
