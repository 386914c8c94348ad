/*
 * Runs a self-drawn ad from request to picture. OnEnable measures the canvas, joins the shared
 * allAd list, hides the picture and schedules flushAd, which sends the positions of picture and
 * button through the ad manager. The answer comes back to OnReply, which parses it, shows this
 * widget's picture, hides those of the other widgets in allAd and starts the downloads. The
 * pictures arrive later through a callback, and onAdClick reports the click and hides the ad. The
 * canvas size must be known before flushAd, because the layout texts are scaled by it.
 */
#include "game/publisher/Native_Selfad.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <system_error>
#include <tuple>

#include "engine/core/Compat.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/HostMessageQueue.h"
#include "engine/host/Utf16.h"
#include "engine/net/Downloads.h"
#include "engine/net/PictureSprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/publisher/ADManager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(Native_Selfad, engine::Component, ENGINE_OP(Native_Selfad, flushAd),
                      ENGINE_OP(Native_Selfad, onAdClick))

namespace {

using engine::Debug::Log;

constexpr float kRequestDelay = 0.01f;
constexpr std::string_view kShortWebp = ".short.webp";
// Addresses come from a third party: a log line shows this much of one.
constexpr size_t kMaxLoggedValue = engine::Downloads::kMaxShownSource;
// A picture is registered under its source, so the same address reuses its place on the
// interface's texture page; a longer source is named by its hash.
constexpr size_t kMaxSpriteNameSource = 200;

// The characters are written without a terminator, so the length comes from r.ptr; a failed
// conversion reads as "0", which keeps the field count of a layout text intact.
std::string Number(float v) {
  char buf[32];
  auto r = engine::compat::FloatToChars(buf, buf + sizeof buf, v);
  return r.ec == std::errc{} ? std::string(buf, r.ptr) : std::string("0");
}

std::string_view Cut(std::string_view s, size_t maxBytes) {
  return s.substr(0, engine::HostMessageQueue::CutLength(s, maxBytes));
}

// The round trip through UTF-16 does the repair: decoding replaces what is broken, and encoding
// then writes only well-formed text.
std::string ValidUtf8(std::string_view s) {
  std::u16string wide;
  engine::Utf8ToUtf16(s, wide);
  std::string out;
  engine::Utf16ToUtf8(wide, out);
  return out;
}

// The ending decides whether anything is removed, but then every occurrence goes:
// "a.short.webp.short.webp" becomes "a", while "a.short.webp?w=1" is returned unchanged.
std::string WithoutShortWebp(std::string_view value) {
  std::string out(value);
  if (!value.ends_with(kShortWebp)) return out;
  for (size_t at = out.find(kShortWebp); at != std::string::npos; at = out.find(kShortWebp, at))
    out.erase(at, kShortWebp.size());
  return out;
}

// A source of 200 bytes is kept whole and one of 201 is hashed. std::hash promises equal results
// only within one run of the program, so these names must not be stored.
std::string SpriteNameFor(std::string_view source) {
  if (source.size() <= kMaxSpriteNameSource) return "ad:" + std::string(source);
  return "ad:#" + std::to_string(std::hash<std::string_view>{}(source));
}

// The size of the canvas in canvas units: it always covers the whole screen.
engine::Vec2 CanvasSize(const engine::Canvas& canvas, engine::Vec2 screen) {
  const float scale = canvas.ScaleFactorFor(screen);
  return {screen.x / scale, screen.y / scale};
}

}  // namespace

// --- The reply -----------------------------------------------------------------------------

Native_Selfad::Reply Native_Selfad::Parse(std::string_view text) {
  Reply reply;
  bool seenLogo = false, seenImg = false, seenIcon = false;
  while (!text.empty()) {
    const size_t end = text.find(';');
    std::string_view item = text.substr(0, end);
    // The last item needs no closing ";": without one, the rest is taken as the item and the loop
    // ends.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const size_t comma = item.find(',');
    if (comma == std::string_view::npos || comma == 0) continue;
    const std::string_view key = item.substr(0, comma);
    std::string_view value = item.substr(comma + 1);
    // A further comma ends the value, so "img,a,b" gives "a"; an address or button text containing
    // a comma is cut there.
    value = value.substr(0, value.find(','));  // the item's second field
    if (key == "clickBnText") {
      if (reply.hasClickBnText) continue;
      reply.hasClickBnText = true;
      // Repair comes before the cut: one broken byte can grow into the three bytes of U+FFFD,
      // which could push a text that was cut first past the limit.
      reply.clickBnText = ValidUtf8(value);
      reply.clickBnText.resize(engine::HostMessageQueue::CutLength(reply.clickBnText, kMaxButtonTextBytes));
      continue;
    }
    // The flags record that a key was seen, whatever its value: after "img,;img,URL" img stays
    // empty, and OnReply falls back to the icon.
    for (auto [name, seen, out] : {std::tuple{"logo", &seenLogo, &reply.logo}, std::tuple{"img", &seenImg, &reply.img},
                                   std::tuple{"icon", &seenIcon, &reply.icon}}) {
      if (key != name || *seen) continue;
      *seen = true;
      *out = WithoutShortWebp(value);
    }
  }
  return reply;
}

// --- Layout ------------------------------------------------------------------------------

std::string Native_Selfad::LayoutText(const engine::GameObject& rect, engine::Vec2 screen, float sw, float sh) {
  const auto* rt = rect.GetComponent<engine::RectTransform>();
  if (!rt) return "0;0;0;0";
  const engine::Vec3 topLeft = rt->GetWorldCorners()[1];
  const engine::Vec2 size = rt->rectSize();
  // Without a canvas size the rectangle is given in canvas units as they are.
  const float kx = sw > 0 ? screen.x / sw : 1;
  const float ky = sh > 0 ? screen.y / sh : 1;
  // World corners count y upwards while the host counts down, so a top edge at 900 on a screen 960
  // high becomes 60. The corner is already in pixels and only the size is scaled: on a 1080 pixel
  // screen with a canvas 540 units wide, a width of 100 becomes 200.
  return Number(topLeft.x) + ";" + Number(screen.y - topLeft.y) + ";" + Number(kx * size.x) + ";" + Number(ky * size.y);
}

// --- Activation and request --------------------------------------------------------------

void Native_Selfad::OnEnable() {
  engine::GameObject* root = gameObject();
  while (root->parent()) root = root->parent();
  const engine::Vec2 screen = world().input().screenSize;
  // With no canvas under the root, sw and sh keep their earlier values; at their initial 0,
  // LayoutText uses a scale of 1.
  if (const auto* canvas = root->GetComponentInChildren<engine::Canvas>()) {
    const engine::Vec2 size = CanvasSize(*canvas, screen);
    sw = size.x;
    sh = size.y;
  }
  Log(Number(sw) + ":" + Number(sh));
  Log("==Native_Selfad==OnEnable " + gameObject()->name());

  // Matching on the object keeps a widget that is switched off and on from being listed twice.
  const bool known = std::any_of(allAd.begin(), allAd.end(), [&](const Entry& e) { return e.object == gameObject(); });
  if (!known) {
    std::erase_if(allAd, [](const Entry& e) { return !e.object || !e.widget; });
    allAd.push_back({gameObject(), this});
  }

  // The picture stays hidden until a reply with content arrives, so a refused or empty request
  // leaves no stale ad on show.
  SetBgShown(false);
  if (ADManager::_instance)
    ADManager::_instance->setTimeOut(AdAction::Of<&Native_Selfad::flushAd>(*this), kRequestDelay);
  else
    Invoke(&Native_Selfad::flushAd, kRequestDelay);
}

void Native_Selfad::flushAd() {
  if (clickBtn) {
    // The button's picture is named relative to the streaming-assets folder, where the
    // facility serves it from: logs and snapshots then read the same on every machine.
    engine::Ref<engine::Image> button = clickBtn->GetComponent<engine::Image>();
    Download(btnbgname + ".png", button);
  }
  const engine::Vec2 screen = world().input().screenSize;
  Log(Number(screen.x) + "," + Number(screen.y));
  adstr = bg ? LayoutText(*bg->gameObject(), screen, sw, sh) : "0;0;0;0";
  // Without a click button btnstr keeps its last value, empty at first, and is still passed on
  // with the request.
  if (clickBtn)
    btnstr = LayoutText(*clickBtn, screen, sw, sh) + ";" + btnbgname;
  else
    Log("btnstr=null");
  Log(adstr);
  Log(btnstr);
  if (!ADManager::_instance) {
    engine::Debug::LogError(engine::Who(this) + ": no ad manager to ask for the ad");
    return;
  }
  ADManager::_instance->showNativeImageId(AdTextAction::Of<&Native_Selfad::OnReply>(*this), posid, adstr, btnstr,
                                          adIndex);
}

// --- Reply and click ---------------------------------------------------------------------

void Native_Selfad::OnReply(std::string_view str) {
  // Returning before anything is touched leaves another widget's visible ad in place when this one
  // gets no content.
  if (str.empty()) return;
  SetBgShown(true);
  const Reply reply = Parse(str);

  // One native image ad is visible at a time.
  for (const Entry& e : allAd) {
    Native_Selfad* other = e.widget.get();
    // Entries stay listed after their objects are destroyed, so both references are tested before
    // the picture is reached.
    if (!e.object || !other || other == this || !other->bg) continue;
    engine::GameObject* picture = other->bg->gameObject();
    if (picture->activeSelf()) picture->SetActive(false);
  }

  if (reply.hasClickBnText && adtext) adtext->text = reply.clickBnText;
  if (!reply.logo.empty()) {
    Log(Cut(reply.logo, kMaxLoggedValue));
    Download(reply.logo, logo);
  }
  // The main picture wins over the icon, since both go into bg. Until the download ends, bg is
  // already visible with its previous sprite.
  if (!reply.img.empty()) {
    Log("img：" + std::string(Cut(reply.img, kMaxLoggedValue)));
    Download(reply.img, bg);
  } else if (!reply.icon.empty()) {
    Log("icon:" + std::string(Cut(reply.icon, kMaxLoggedValue)));
    Download(reply.icon, bg);
  }
}

void Native_Selfad::onAdClick() {
  // The picture is hidden even when there is no manager to report the click to.
  if (ADManager::_instance) ADManager::_instance->nativeImageBtnClicked();
  SetBgShown(false);
}

// --- Helpers -----------------------------------------------------------------------------

void Native_Selfad::SetBgShown(bool shown) {
  if (bg) bg->gameObject()->SetActive(shown);
}

void Native_Selfad::Download(std::string_view source, const engine::Ref<engine::Image>& target) {
  // The callback keeps its own copy of the reference, because the image may be destroyed before
  // the download ends; it is then skipped. The sprite is registered before its name is assigned,
  // as the image finds it by that name.
  engine::Downloads::Of(world()).Request(*this, source, [target](engine::DownloadResult& result) {
    engine::Image* image = target.get();
    if (!result.ok() || !image) return;
    std::string name = SpriteNameFor(result.source);
    engine::RegisterSprite(engine::MakePictureSprite(name, std::move(result.image)));
    image->sprite = std::move(name);
    image->type = engine::ImageType::Simple;
    Log(Cut(image->sprite, kMaxLoggedValue));
  });
}

}  // namespace brisko
