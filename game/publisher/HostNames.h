// The names the app's phone side (the host) and the game share: the host class, its
// operations and queries, and the messages it sends back to the ad manager's object. The
// host is built against these exact texts, misspellings included: never change one.
#pragma once

#include <array>
#include <string_view>

namespace brisko::host {

inline constexpr std::string_view kDefaultHostClass = "com.game.common.VelmarMainActivity";
// The scene object host messages are addressed to.
inline constexpr std::string_view kADManagerObject = "ADManager";

// Queries on the running activity (integer answers).
inline constexpr std::string_view kGetGGtype = "getGGtype";
inline constexpr std::string_view kGetLanguageType = "getLanguageType";

// Static operations of the host class.
inline constexpr std::string_view kShowBanner = "showBanner";
inline constexpr std::string_view kHideBanner = "hideBanner";
inline constexpr std::string_view kShowInsert = "showInsert";
inline constexpr std::string_view kShowInsertIdIndex = "showInsertIdIndex";
inline constexpr std::string_view kShowInsertId = "showInsertId";
inline constexpr std::string_view kShowInsertSzie = "showInsertSzie";
inline constexpr std::string_view kShowVideo = "showVideo";
inline constexpr std::string_view kFullScreenVideo = "FullScreenVideo";
inline constexpr std::string_view kShowNative = "showNative";
inline constexpr std::string_view kHideNative = "hideNative";
inline constexpr std::string_view kShowNativeImageSelf = "showNativeImage_self";
inline constexpr std::string_view kShowNativeImageSelfId = "showNativeImage_selfId";
inline constexpr std::string_view kNativeImageBtnClickedSelf = "nativeImageBtnClicked_self";
inline constexpr std::string_view kAndroidToast = "androidToast";
inline constexpr std::string_view kOnEvent = "onEvent";
inline constexpr std::string_view kEnterVivoGameCenter = "enterVivoGameCenter";
inline constexpr std::string_view kMore = "more";
inline constexpr std::string_view kYszc = "yszc";
inline constexpr std::string_view kHaoping = "haoping";
inline constexpr std::string_view kSlts = "slts";
inline constexpr std::string_view kExitGame = "exitGame";

// Messages the host sends to "ADManager": the only operations a message arriving
// through the host bridge may reach.
inline constexpr std::string_view kOnVideoShow = "onVideoShow";
inline constexpr std::string_view kOnVideoComplete = "onVideoComplete";
inline constexpr std::string_view kOnVideoClose = "onVideoClose";
inline constexpr std::string_view kOnVideoFailed = "onVideoFailed";
inline constexpr std::string_view kOnBannerClose = "onBannerClose";
inline constexpr std::string_view kOnRetrurnBtnStr = "onRetrurnBtnStr";
inline constexpr std::string_view kEnterVivoGameCenterSucccess = "enterVivoGameCenterSucccess";
inline constexpr std::string_view kVelmarExitGame = "velmarExitGame";

inline constexpr std::array kHostMessages = {kOnVideoShow,
                                             kOnVideoComplete,
                                             kOnVideoClose,
                                             kOnVideoFailed,
                                             kOnBannerClose,
                                             kOnRetrurnBtnStr,
                                             kEnterVivoGameCenterSucccess,
                                             kVelmarExitGame};

}  // namespace brisko::host
