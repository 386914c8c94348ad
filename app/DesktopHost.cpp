/*
 * Answers the game's host calls on the desktop and keeps the state of the ad screens that stand in
 * for a phone's. CallStatic checks a request against a table and then changes the banner, cover,
 * native icon or toasts, or queues a reply through Send. TakeInput has to run before the game
 * reads the frame's input: it routes the pointer with the layout the view draws by, acts on
 * releases through Activate and clears what it took. Tick counts down videos and toasts in real
 * time. Every change of cover goes through SetCover, which is what tells the window to pause or
 * resume.
 */
#include "app/DesktopHost.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/host/HostMessageQueue.h"
#include "game/core/GameLinks.h"
#include "game/publisher/HostNames.h"

namespace brisko::app {

namespace {

using engine::HostArg;

// The native image ad's content, in the form the game's widget reads: the desktop has no
// ad network, so the ad is the game's own house ad, its pictures in the game's asset
// folder (paths relative to it, which the download facility serves), its button text in
// the player's language.
constexpr std::string_view kNativeImageReplyChinese =
    "clickBnText,立即试玩;logo,houseads/brisko_logo.png;img,houseads/brisko_card.png;icon,;";
constexpr std::string_view kNativeImageReplyEnglish =
    "clickBnText,Play now;logo,houseads/brisko_logo.png;img,houseads/brisko_card.png;icon,;";
constexpr int kChineseLanguage = 1;

// The portrait screen the layout's units are measured on: at 1080 x 1920 one unit is 2 pixels.
constexpr float kRefWidth = 540, kRefHeight = 960;

bool IsInt(const HostArg& a) { return std::holds_alternative<int>(a); }
bool IsText(const HostArg& a) { return std::holds_alternative<std::string>(a); }

// The argument kinds an operation takes, one letter each: 'i' integer, 's' text.
bool ArgsAre(std::span<const HostArg> args, std::string_view kinds) {
  if (args.size() != kinds.size()) return false;
  for (size_t i = 0; i < kinds.size(); ++i)
    if (kinds[i] == 'i' ? !IsInt(args[i]) : !IsText(args[i])) return false;
  return true;
}

// Spells out the expected arguments for an error message: "is" gives "(int, text)" and no
// arguments give "()".
std::string Signature(std::string_view kinds) {
  std::string s = "(";
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (i) s += ", ";
    s += kinds[i] == 'i' ? "int" : "text";
  }
  return s + ")";
}

struct Operation {
  std::string_view name;
  std::string_view args;
};

// Every static operation of the host class, with the arguments it takes.
constexpr Operation kOperations[] = {
    {host::kShowBanner, ""},
    {host::kHideBanner, ""},
    {host::kShowInsert, ""},
    {host::kShowInsertIdIndex, "i"},
    {host::kShowInsertId, "s"},
    {host::kShowInsertSzie, "i"},
    {host::kShowVideo, ""},
    {host::kFullScreenVideo, ""},
    {host::kShowNative, "iii"},
    {host::kHideNative, ""},
    {host::kShowNativeImageSelf, ""},
    {host::kShowNativeImageSelfId, "sssi"},
    {host::kNativeImageBtnClickedSelf, ""},
    {host::kAndroidToast, "s"},
    {host::kOnEvent, "s"},
    {host::kEnterVivoGameCenter, ""},
    {host::kMore, ""},
    {host::kYszc, ""},
    {host::kHaoping, ""},
    {host::kSlts, "is"},
    {host::kExitGame, ""},
};

}  // namespace

DesktopHost::DesktopHost(Settings settings) : settings_(settings) {
  for (Toast& t : toasts_) t.text.reserve(kMaxToastBytes);
}

// All rectangles have their origin at the bottom left with y going up, so the banner lies along
// the bottom and the close button is at the top right.
DesktopHost::Layout DesktopHost::LayoutFor(engine::Vec2 screen) {
  Layout l;
  const float w = screen.x, h = screen.y;
  // The tighter side decides: 540 x 1200 gives min(1, 1.25) = 1. The floor keeps the scale above
  // zero for an empty window, since the view divides by it.
  const float u = l.scale = std::max(0.01f, std::min(w / kRefWidth, h / kRefHeight));
  l.screen = {0, 0, w, h};
  l.banner = {0, 0, w, 84 * u};
  l.bannerClose = {w - 30 * u, l.banner.height - 30 * u, 26 * u, 26 * u};
  // At 540 x 960 the card is 460 x 640 at (40, 150). The margins of 40 and 200 units take over
  // only where the screen is too small for that size.
  const float cardW = std::min(w - 40 * u, 460 * u), cardH = std::min(h - 200 * u, 640 * u);
  l.card = {(w - cardW) / 2, (h - cardH) / 2 - 10 * u, cardW, cardH};
  l.art = {l.card.x + 14 * u, l.card.y + l.card.height - 14 * u - 0.47f * cardH, l.card.width - 28 * u, 0.47f * cardH};
  l.action = {l.card.x + 32 * u, l.card.y + 30 * u, l.card.width - 64 * u, 86 * u};
  l.close = {w - 76 * u, h - 76 * u, 56 * u, 56 * u};
  l.progress = {28 * u, 44 * u, w - 56 * u, 12 * u};
  l.countdown = {20 * u, h - 74 * u, 210 * u, 52 * u};
  return l;
}

DesktopHost::Rect DesktopHost::NativeRect(const Layout& layout) const {
  // The host was given pixels of the window's screen; a larger picture of it (a
  // screenshot) shows the icon where the window does.
  const float k = screenSize_.x > 0 ? layout.screen.width / screenSize_.x : 1;
  // The upper bounds here and below are raised to at least the lower ones, because std::clamp is
  // undefined when its bounds cross. Size is settled first, as the position limits depend on it.
  const float size = std::clamp(static_cast<float>(native_.size) * k, 1.0f, std::max(1.0f, layout.screen.height));
  const float x = std::clamp(static_cast<float>(native_.x) * k, 0.0f, std::max(0.0f, layout.screen.width - size));
  const float top = std::clamp(static_cast<float>(native_.y) * k, 0.0f, std::max(0.0f, layout.screen.height - size));
  // The game gives y from the top, while the layout counts from the bottom: on a 960 high screen,
  // y 100 and size 80 give 960 - 100 - 80 = 780.
  return {x, layout.screen.height - top - size, size, size};
}

DesktopHost::Target DesktopHost::HitTest(const Layout& layout, engine::Vec2 p) const {
  // A cover takes every point, with Backdrop for those off its buttons, so nothing beneath it can
  // be hit. The action button counts only when it is drawn: on an interstitial or after a video
  // has ended.
  if (covered()) {
    if (layout.close.Contains(p)) return Target::Close;
    const bool offers = cover_ == Cover::Interstitial || videoFinished();
    if (offers && layout.action.Contains(p)) return Target::Action;
    return Target::Backdrop;
  }
  if (bannerShown_) {
    // The close mark lies inside the banner, so it has to be tested first.
    if (layout.bannerClose.Contains(p)) return Target::BannerClose;
    if (layout.banner.Contains(p)) return Target::Banner;
  }
  if (native_.shown && NativeRect(layout).Contains(p)) return Target::Native;
  return Target::None;
}

bool DesktopHost::CallStatic(std::string_view hostClass, std::string_view operation,
                             std::span<const engine::HostArg> args, std::string& error) {
  // The desktop plays the default host class; any other is missing, as on a phone.
  if (hostClass != host::kDefaultHostClass) {
    error = "the desktop host has no class '" + std::string(hostClass) + "'";
    return false;
  }
  const Operation* op = nullptr;
  for (const Operation& o : kOperations)
    if (o.name == operation) op = &o;
  if (!op) {
    error = "the desktop host has no operation '" + std::string(operation) + "'";
    return false;
  }
  // Must pass before any argument is read: std::get below throws when the variant holds another
  // kind, and the index is not checked there.
  if (!ArgsAre(args, op->args)) {
    error = "'" + std::string(operation) + "' takes " + Signature(op->args);
    return false;
  }
  auto text = [&](size_t i) -> const std::string& { return std::get<std::string>(args[i]); };
  auto integer = [&](size_t i) { return std::get<int>(args[i]); };

  if (operation == host::kShowBanner) {
    bannerShown_ = true;
  } else if (operation == host::kHideBanner) {
    bannerShown_ = false;
  } else if (operation.starts_with(host::kShowInsert)) {
    // A phone shows one full-screen ad at a time: a video playing keeps the screen.
    if (cover_ == Cover::None) SetCover(Cover::Interstitial);
  } else if (operation == host::kShowVideo) {
    // An interstitial does not stop a video: the video replaces it, and as the game stays covered
    // no cover change is reported. Only a rewarded video sends messages about its course; a
    // full-screen one plays silently.
    if (settings_.videosFail) {
      Send(host::kOnVideoFailed);
    } else if (cover_ == Cover::RewardedVideo || cover_ == Cover::FullScreenVideo) {
      // Already playing: the request is answered by the video on screen.
    } else {
      StartVideo(/*rewarded=*/true);
      Send(host::kOnVideoShow);
    }
  } else if (operation == host::kFullScreenVideo) {
    if (!settings_.videosFail && cover_ != Cover::RewardedVideo && cover_ != Cover::FullScreenVideo)
      StartVideo(/*rewarded=*/false);
  } else if (operation == host::kShowNative) {
    // The arguments are x, y and size in that order; a size of zero or less hides the icon.
    native_ = {true, integer(0), integer(1), integer(2)};
    if (native_.size <= 0) native_.shown = false;
  } else if (operation == host::kHideNative) {
    native_.shown = false;
  } else if (operation.starts_with(host::kShowNativeImageSelf)) {
    Send(host::kOnRetrurnBtnStr,
         settings_.languageType == kChineseLanguage ? kNativeImageReplyChinese : kNativeImageReplyEnglish, true);
  } else if (operation == host::kNativeImageBtnClickedSelf) {
    Open(links::kRateGame);
  } else if (operation == host::kAndroidToast) {
    ShowToast(text(0));
  } else if (operation == host::kEnterVivoGameCenter) {
    Send(host::kEnterVivoGameCenterSucccess);
  } else if (operation == host::kMore) {
    Open(links::kMoreGames);
  } else if (operation == host::kYszc) {
    Open(links::kPrivacyPolicy);
  } else if (operation == host::kHaoping) {
    Open(links::kRateGame);
  } else if (operation == host::kSlts) {
    ShowToast(std::to_string(integer(0)) + "+ " + text(1));
  } else if (operation == host::kExitGame) {
    if (requestExit) requestExit();
  }
  // "onEvent" goes to the publisher's statistics on a phone: nothing shows.
  return true;
}

bool DesktopHost::QueryInt(std::string_view operation, int& result, std::string& error) {
  if (operation == host::kGetGGtype) {
    result = settings_.ggtype;
    return true;
  }
  if (operation == host::kGetLanguageType) {
    result = settings_.languageType;
    return true;
  }
  // The result is left untouched when the query is unknown.
  error = "the desktop host has no query '" + std::string(operation) + "'";
  return false;
}

void DesktopHost::Tick(double dt) {
  // Written this way round so that a NaN is turned away along with zero and negative steps.
  if (!(dt > 0)) return;
  // The test for time left makes the completion message go out once: later ticks find zero and
  // skip it. The cover stays up after the end until it is closed.
  if ((cover_ == Cover::RewardedVideo || cover_ == Cover::FullScreenVideo) && videoLeft_ > 0) {
    videoLeft_ -= dt;
    if (videoLeft_ <= 0) {
      videoLeft_ = 0;
      if (cover_ == Cover::RewardedVideo) Send(host::kOnVideoComplete);
    }
  }
  // Closes the gaps in place and keeps the order: if the first of A, B, C runs out, B and C move
  // to slots 0 and 1 and A's text ends up past the count.
  int kept = 0;
  for (int i = 0; i < toastCount_; ++i) {
    toasts_[i].secondsLeft -= dt;
    if (toasts_[i].secondsLeft > 0) {
      if (kept != i) std::swap(toasts_[kept], toasts_[i]);
      ++kept;
    }
  }
  toastCount_ = kept;
}

void DesktopHost::TakeInput(engine::InputState& in) {
  screenSize_ = in.screenSize;
  const Layout layout = LayoutFor(in.screenSize);
  if (in.pointerWentDown) {
    // While covered this is never None, so each new press becomes the host's.
    const Target t = HitTest(layout, in.pointerPosition);
    if (t != Target::None) {
      pressTarget_ = t;
      pressOwned_ = true;
    }
  }
  // Ownership lasts until the release even if the cover goes away meanwhile, so the game never
  // sees the tail of a press it did not get the start of.
  if (pressOwned_) {
    if (in.pointerCameUp) {
      pressOwned_ = false;
      // Sliding off the button before letting go cancels it, and so does a screen that has changed
      // under the pointer.
      if (HitTest(layout, in.pointerPosition) == pressTarget_) Activate(pressTarget_);
    }
    in.pointerWentDown = in.pointerCameUp = in.pointerHeld = in.pointerMoved = false;
  }
  if (covered()) {
    const bool back = in.keysDown.test(static_cast<size_t>(engine::Key::Escape));
    // The screenshot key is the desktop's own, not the game's: it still takes a picture,
    // of the ad screen too.
    const bool screenshot = in.keysDown.test(static_cast<size_t>(engine::Key::K));
    // Both keys are read before this reset, which would otherwise lose them.
    in.keysDown.reset();
    if (screenshot) in.PressKey(engine::Key::K);
    // No hover under a covering screen either.
    in.pointerMoved = false;
    if (back) Back();
  }
}

void DesktopHost::Activate(Target target) {
  switch (target) {
    case Target::Close:
      // Tells the game the reward was given up, so it is sent only while time is left. A finished
      // video has already sent its completion.
      if (cover_ == Cover::RewardedVideo && videoLeft_ > 0) Send(host::kOnVideoClose);
      SetCover(Cover::None);
      break;
    case Target::Action: Open(links::kRateGame); break;
    case Target::Banner: Open(links::kRateGame); break;
    case Target::BannerClose:
      bannerShown_ = false;
      Send(host::kOnBannerClose);
      break;
    case Target::Native: Open(links::kMoreGames); break;
    case Target::None:
    case Target::Backdrop: break;
  }
}

void DesktopHost::Back() { Activate(Target::Close); }

void DesktopHost::SetCover(Cover cover) {
  const bool was = covered();
  cover_ = cover;
  // Reports only the change between covered and not covered. The new cover is stored first, so the
  // callback sees the current state.
  if (was != covered() && onCoverChanged) onCoverChanged(covered());
}

void DesktopHost::StartVideo(bool rewarded) {
  // Set before the cover, so that a callback asking about the video does not find it already
  // finished.
  videoLeft_ = kVideoSeconds;
  SetCover(rewarded ? Cover::RewardedVideo : Cover::FullScreenVideo);
}

void DesktopHost::Send(std::string_view operation, std::string_view text, bool hasText) {
  if (!messages_) return;
  // A message without text is passed as nullopt, which differs from one with an empty text.
  messages_->Push(host::kADManagerObject, operation, hasText ? std::optional<std::string_view>(text) : std::nullopt);
}

void DesktopHost::ShowToast(std::string_view text) {
  if (toastCount_ == kMaxToasts) {
    // With A, B, C showing, the rotation gives B, C, A; the count drops to 2 and the new toast
    // overwrites A's slot.
    std::rotate(toasts_.begin(), toasts_.begin() + 1, toasts_.end());
    --toastCount_;
  }
  Toast& t = toasts_[toastCount_++];
  t.text.assign(text.substr(0, engine::HostMessageQueue::CutLength(text, kMaxToastBytes)));
  t.secondsLeft = kToastSeconds;
}

void DesktopHost::Open(std::string_view url) {
  if (openLink) openLink(url);
}

}  // namespace brisko::app
