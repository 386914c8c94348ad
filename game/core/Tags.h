// The collider tags that decide what a contact does. Scenes set them and the contact code
// compares against them, so both sides must name them from here.
#pragma once

namespace brisko::tags {

inline constexpr char kSideCollider[] = "Side Collider";
inline constexpr char kSmallBarigade[] = "SmallBarigade";
inline constexpr char kLargeBarigade[] = "LargeBarigade";
inline constexpr char kTrain[] = "Train";
inline constexpr char kMagnetPower[] = "MagnetPower";
inline constexpr char kSlowTimePower[] = "SlowTimePower";
inline constexpr char kJatPackPower[] = "JatPackPower";
inline constexpr char kCoin[] = "Coin";
// The runner's zone in which a magnet pulls coins.
inline constexpr char kCoinCollector[] = "CoinCollector";
inline constexpr char kMainCamera[] = "MainCamera";

}  // namespace brisko::tags
