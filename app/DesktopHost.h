// The phone host's part, played in the desktop window: a house-ad banner, interstitials,
// rewarded and full-screen videos with their countdown, the host-drawn native icon, toasts,
// and the store, policy and more-games pages, with the host's messages sent back through
// the world's queue the way a phone sends them. It keeps the screens' state and takes the
// pointer over them before the game sees it; DesktopHostView draws that state. Nothing of
// it lives in the game's world, so snapshots and determinism are untouched.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Input.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class HostMessageQueue;
}

namespace brisko::app {

class DesktopHost final : public engine::HostBridge {
 public:
  // What the host answers and how its videos go: set from the command line.
  struct Settings {
    int ggtype = 1;           // the answer to "getGGtype"
    int languageType = 2;     // the answer to "getLanguageType": 1 Chinese, 2 English
    bool videosFail = false;  // every video request is answered "onVideoFailed"
  };

  // What covers the game, if anything; the banner, the native icon and toasts never do.
  enum class Cover : uint8_t { None, Interstitial, RewardedVideo, FullScreenVideo };
  // What a press on the host's screens lands on.
  enum class Target : uint8_t { None, Backdrop, Close, Action, Banner, BannerClose, Native };

  using Rect = engine::RectTransform::Rect;
  // Where everything sits on a screen of a given size: the view draws with it and the
  // pointer is routed with it, so what is hit is what is seen.
  struct Layout {
    float scale = 1;  // screen pixels per unit of the 540 x 960 portrait reference
    Rect screen, banner, bannerClose, card, art, close, action, progress, countdown;
  };
  static Layout LayoutFor(engine::Vec2 screen);

  static constexpr double kVideoSeconds = 5;
  static constexpr double kToastSeconds = 2;  // a phone's short toast
  static constexpr int kMaxToasts = 3;        // shown at once; a new one pushes out the oldest
  static constexpr size_t kMaxToastBytes = 200;

  explicit DesktopHost(Settings settings);

  // Opens a web address in the system browser (the store page, the policy, more games).
  std::function<bool(std::string_view url)> openLink;
  // The host's exit handling: ends the window.
  std::function<void()> requestExit;
  // Called when a screen starts or stops covering the game: the window pauses the run as
  // on a focus loss and gives the focus back after.
  std::function<void(bool covered)> onCoverChanged;

  // --- HostBridge -----------------------------------------------------------------------
  bool CallStatic(std::string_view hostClass, std::string_view operation, std::span<const engine::HostArg> args,
                  std::string& error) override;
  bool QueryInt(std::string_view operation, int& result, std::string& error) override;
  // Runs the video countdown (real time) and lets toasts go.
  void Tick(double realDeltaSeconds) override;
  void AttachMessages(engine::HostMessageQueue* queue) override { messages_ = queue; }

  // The frame's input, before the world sees it. A press that goes down on one of the
  // host's screens is the host's until it comes up (a release on the same button presses
  // it); while a screen covers the game every new press and every key but the screenshot
  // key is the host's, and Escape is the phone's back button. What the host takes is
  // cleared from `input`.
  void TakeInput(engine::InputState& input);

  // --- State, for the view and tests -----------------------------------------------------
  const Settings& settings() const { return settings_; }
  bool bannerShown() const { return bannerShown_; }
  Cover cover() const { return cover_; }
  bool covered() const { return cover_ != Cover::None; }
  // Seconds of the video still to play; 0 once it has played to the end.
  double videoSecondsLeft() const { return videoLeft_; }
  bool videoFinished() const { return covered() && cover_ != Cover::Interstitial && videoLeft_ <= 0; }
  struct NativeIcon {
    bool shown = false;
    int x = 0, y = 0, size = 0;  // pixels from the top left of the screen, as a phone's host gets them
  };
  const NativeIcon& nativeIcon() const { return native_; }
  // The button a press is held on (drawn pressed), or None.
  Target pressed() const { return pressOwned_ ? pressTarget_ : Target::None; }
  struct Toast {
    std::string text;
    double secondsLeft = 0;
  };
  // Oldest first; only the first toastCount() are shown.
  const std::array<Toast, kMaxToasts>& toasts() const { return toasts_; }
  int toastCount() const { return toastCount_; }

  // Where the native icon sits on a screen of this size (bottom-left origin), kept inside it.
  Rect NativeRect(const Layout& layout) const;
  Target HitTest(const Layout& layout, engine::Vec2 pixel) const;

 private:
  void Send(std::string_view operation, std::string_view text = {}, bool hasText = false);
  void SetCover(Cover cover);
  void StartVideo(bool rewarded);
  void Activate(Target target);
  void Back();
  void ShowToast(std::string_view text);
  void Open(std::string_view url);

  Settings settings_;
  engine::HostMessageQueue* messages_ = nullptr;
  bool bannerShown_ = false;
  Cover cover_ = Cover::None;
  double videoLeft_ = 0;
  NativeIcon native_;
  std::array<Toast, kMaxToasts> toasts_;
  int toastCount_ = 0;
  engine::Vec2 screenSize_{};  // the window's, as the last input gave it
  Target pressTarget_ = Target::None;
  bool pressOwned_ = false;
};

}  // namespace brisko::app
