/*
 * Turns the desktop host's state into interface quads, appended to the caller's list from back to
 * front. AppendQuads takes the same layout the host routes the pointer with, picks the words by
 * the host's language, and draws the banner, the native icon, the cover and last the toasts. The
 * helpers all draw through a Painter, which scales units to pixels and falls back to plain
 * rectangles where art is missing. Nothing here changes the host or keeps time: the video's
 * motion, progress bar and countdown all follow from its seconds left.
 */
#include "app/DesktopHostView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/GameIdentity.h"
#include "content/Sprites.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiLayout.h"

namespace brisko::app {

namespace {

using engine::Color;
using engine::TextAnchor;
using engine::UiQuad;
using Rect = DesktopHost::Rect;
using Target = DesktopHost::Target;
using Cover = DesktopHost::Cover;

constexpr Color kInk{0.11f, 0.12f, 0.16f, 1};
constexpr Color kMuted{0.38f, 0.40f, 0.46f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kAdTag{1.0f, 0.78f, 0.16f, 1};
constexpr Color kGold{1.0f, 0.80f, 0.18f, 1};

// The host's own words on its screens. A phone's host draws them in the phone's language,
// which is the language the host answers "getLanguageType" with.
struct Words {
  const char* adTag;
  const char* play;  // the banner's call to action
  const char* playNow;
  const char* playFree;
  const char* rewardEarned;
  // The seconds left of a video go between the two halves.
  const char* rewardInBefore;
  const char* rewardInAfter;
  const char* adSecondsBefore;
  const char* adSecondsAfter;
  const char* title;
  const char* tagline;
};

// With 3 seconds left the line reads "Reward in 3 s" or, for a video without a reward, "Ad · 3 s".
// The escaped bytes are the UTF-8 middle dot, and the space after them also ends the hex escape.
constexpr Words kEnglishWords{.adTag = "Ad",
                              .play = "PLAY",
                              .playNow = "PLAY NOW",
                              .playFree = "PLAY FREE",
                              .rewardEarned = "Reward earned!",
                              .rewardInBefore = "Reward in ",
                              .rewardInAfter = " s",
                              .adSecondsBefore = "Ad \xC2\xB7 ",
                              .adSecondsAfter = " s",
                              .title = kGameTitle,
                              .tagline = kAdTagline};
// Chinese puts the number first, so the half before it is empty: "3秒后获得奖励".
constexpr Words kChineseWords{.adTag = "广告",
                              .play = "试玩",
                              .playNow = "立即试玩",
                              .playFree = "免费试玩",
                              .rewardEarned = "奖励已获得！",
                              .rewardInBefore = "",
                              .rewardInAfter = "秒后获得奖励",
                              .adSecondsBefore = "广告 \xC2\xB7 ",
                              .adSecondsAfter = "秒",
                              .title = kGameTitleChinese,
                              .tagline = kAdTaglineChinese};

// Has to agree with the constant of the same name in DesktopHost.cpp, or the screens and the
// native ad's reply would differ in language.
constexpr int kChineseLanguage = 1;

// Quads in painter's order, scaled to the layout.
class Painter {
 public:
  // Holds references to the quad list and the words, so it must not outlive either. The list of
  // texts may be null.
  Painter(std::vector<UiQuad>& out, float scale, const Words& words, std::vector<std::string>* texts)
      : words(words), out_(out), u_(scale), texts_(texts) {}

  const Words& words;

  // Layout units to screen pixels. Rectangles are already in pixels; font sizes go in as units and
  // are converted by Text and TextWidth.
  float u(float units) const { return units * u_; }

  void Fill(const Rect& r, Color c) {
    // Drops empty, negative and NaN sizes, such as the progress bar at the very start of a video.
    if (!(r.width > 0 && r.height > 0)) return;
    const engine::ui::WhiteUv w = engine::ui::WhiteTexel();
    // Both corners use the same texel of the white page, so the quad shows the plain colour.
    out_.push_back(UiQuad{r.x, r.y, r.x + r.width, r.y + r.height, w.u, w.v, w.u, w.v, c, engine::ui::kWhitePage});
  }

  // Bands from `top` down to `bottom`: the interface draws flat quads, so a gradient is a
  // stack of them.
  void Gradient(const Rect& r, Color top, Color bottom) {
    // Bands a few pixels high at most, so no step shows even on a large screenshot.
    const int bands = std::clamp(static_cast<int>(r.height / u(4)), 8, 96);
    // A height of 300 pixels at scale 1 gives 75 bands of 4 pixels. The count stays between 8 and
    // 96 whatever the height.
    const float h = r.height / static_cast<float>(bands);
    for (int i = 0; i < bands; ++i) {
      // The colour is taken at the middle of the band: with 8 bands, t runs from 0.0625 to 0.9375.
      // Band 0 is the top one, as y grows upwards.
      const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(bands);
      const Color c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t,
                    top.a + (bottom.a - top.a) * t};
      // Overlapping by a hair so no seam of the clear colour shows between bands.
      Fill({r.x, r.y + r.height - h * static_cast<float>(i + 1), r.width, h + 0.5f}, c);
    }
  }

  // A sprite of the game's interface art, nine-sliced when it has borders; a plain
  // rectangle when the art is missing.
  void Sprite(const char* name, const Rect& r, Color c) {
    const engine::ui::PackedSprite* p = engine::ui::FindPackedSprite(name);
    // A sprite can be unknown, not yet on a page, or on a page without a size; each case ends in
    // the plain rectangle, which also avoids dividing by zero below.
    const engine::UiTexture* page = p && p->texture >= 0 ? engine::GetUiTexture(p->texture) : nullptr;
    if (!page || page->width <= 0 || page->height <= 0) return Fill(r, c);
    const engine::Sprite& s = *p->sprite;
    // Page rows count downwards while quads go upwards, so the first v is the sprite's lower edge,
    // y + height.
    const engine::ui::SpriteUv uv{
        static_cast<float>(p->x) / page->width, static_cast<float>(p->y + s.height) / page->height,
        static_cast<float>(p->x + s.width) / page->width, static_cast<float>(p->y) / page->height};
    // Sliced borders are scaled by the layout rather than by the rectangle, so corners keep their
    // shape on wide buttons and panels.
    if (s.border[0] || s.border[1] || s.border[2] || s.border[3]) {
      engine::ui::AppendSlicedQuads({r.x, r.y, r.width, r.height}, uv, s.width, s.height, s.border,
                                    u_ / s.pixelsPerUnit, c, p->texture, out_);
      return;
    }
    out_.push_back(UiQuad{r.x, r.y, r.x + r.width, r.y + r.height, uv.u0, uv.v0, uv.u1, uv.v1, c, p->texture});
  }

  void Text(std::string_view text, float units, Color c, TextAnchor anchor, const Rect& r) {
    // Recorded before the font check, so the list is complete even when the atlas is not ready and
    // nothing is drawn.
    if (texts_) texts_->emplace_back(text);
    engine::GlyphAtlas& atlas = engine::GlyphAtlasFor("");
    if (!atlas.Ready()) return;
    engine::AppendTextQuads(atlas, text, u(units), c, anchor, {r.x, r.y, r.width, r.height}, 1, out_);
  }

  float TextWidth(std::string_view text, float units) {
    engine::GlyphAtlas& atlas = engine::GlyphAtlasFor("");
    // Gives 0 without a font. Callers have to cope with that: the ad tag has a least width, and
    // the toasts check before dividing.
    return atlas.Ready() ? engine::MeasureText(atlas, text, u(units)).x : 0;
  }

 private:
  std::vector<UiQuad>& out_;
  float u_;
  std::vector<std::string>* texts_;
};

// A negative amount grows the rectangle, which is how the poster gets a frame around its icon.
Rect Inset(const Rect& r, float by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }
Rect Centred(const Rect& r, float w, float h) { return {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h}; }

// Darkens to 82 percent and leaves alpha alone, so a see-through panel stays as see-through when
// pressed.
Color Pressed(Color c, bool pressed) { return pressed ? Color{c.r * 0.82f, c.g * 0.82f, c.b * 0.82f, c.a} : c; }

// The game's icon: a blue tile with the play arrow, as on a phone's home screen.
void GameIcon(Painter& p, const Rect& r, bool pressed = false) {
  p.Sprite(content::ButtonSprites(content::ButtonColor::Blue).normal, r, Pressed(kWhite, pressed));
  // A fifth is taken off each side, leaving the arrow 60 percent of the tile's width.
  p.Sprite(content::sprites::kIconPlay, Inset(r, r.width * 0.2f), kWhite);
}

void AdTag(Painter& p, float x, float top) {
  // Hangs down from the given top edge. It is at least 34 units wide and grows with the word plus
  // 10 units of padding.
  const Rect r{x, top - p.u(22), std::max(p.u(34), p.TextWidth(p.words.adTag, 15) + p.u(10)), p.u(22)};
  p.Fill(r, kAdTag);
  p.Text(p.words.adTag, 15, kInk, TextAnchor::MiddleCenter, r);
}

void GreenButton(Painter& p, const Rect& r, std::string_view label, float units, bool pressed) {
  const content::ButtonSpriteNames green = content::ButtonSprites(content::ButtonColor::Green);
  p.Sprite(pressed ? green.pressed : green.normal, r, kWhite);
  Rect face = r;
  // Lifts the label by 6 percent of the button's height; the button itself stays in place.
  face.y += r.height * 0.06f;
  p.Text(label, units, kWhite, TextAnchor::MiddleCenter, face);
}

void CloseButton(Painter& p, const Rect& r, bool pressed) {
  p.Sprite(content::sprites::kPanel, r, Pressed({0.16f, 0.17f, 0.20f, 0.92f}, pressed));
  p.Text("\xC3\x97", 40, kWhite, TextAnchor::MiddleCenter, r);  // U+00D7, the multiplication sign
}

void Banner(Painter& p, const DesktopHost::Layout& l, Target pressed) {
  const Rect& b = l.banner;
  p.Fill(b, Pressed({0.98f, 0.98f, 0.97f, 1}, pressed == Target::Banner));
  p.Fill({b.x, b.y + b.height - p.u(2), b.width, p.u(2)}, {0.80f, 0.81f, 0.84f, 1});
  const float pad = p.u(10);
  // A square as high as the banner less its padding: 84 - 2 * 10 = 64 units.
  const Rect icon{b.x + pad, b.y + pad, b.height - 2 * pad, b.height - 2 * pad};
  GameIcon(p, icon);
  // Ends 42 units from the right edge, which leaves a gap of 12 before the close mark that starts
  // at 30.
  const Rect cta{b.x + b.width - p.u(150), b.y + p.u(14), p.u(108), b.height - p.u(28)};
  // The text gets what is left between icon and button: at 540 wide it starts at 86 and has 390 -
  // 86 - 8 = 296 units.
  const float textX = icon.x + icon.width + p.u(12), textW = cta.x - textX - p.u(8);
  p.Text(p.words.title, 25, kInk, TextAnchor::LowerLeft, {textX, b.y + b.height * 0.5f, textW, b.height * 0.42f});
  p.Text(p.words.tagline, 15, kMuted, TextAnchor::UpperLeft, {textX, b.y + b.height * 0.1f, textW, b.height * 0.36f});
  // Never drawn pressed: the whole banner is one target, and its background shows the press
  // instead.
  GreenButton(p, cta, p.words.play, 21, false);
  AdTag(p, b.x, b.y + b.height);
  p.Text("\xC3\x97", 24, kMuted, TextAnchor::MiddleCenter, l.bannerClose);
}

// The poster of the house ad: a dusk sky over the game's icon, coins around it.
void Poster(Painter& p, const Rect& art, float bounce) {
  p.Gradient(art, {0.29f, 0.62f, 0.98f, 1}, {1.0f, 0.62f, 0.30f, 1});
  // Sized by the shorter side, so the icon fits both the card's art and the wide clip of a playing
  // video.
  const float icon = std::min(art.width, art.height) * 0.46f;
  Rect r = Centred(art, icon, icon);
  // The bounce runs from -1 to 1, which moves the icon up to 10 units either way. The frame is
  // made from the moved rectangle and so follows it.
  r.y += bounce * p.u(10);
  p.Sprite(content::sprites::kPanel, Inset(r, -p.u(8)), {1, 1, 1, 0.35f});
  GameIcon(p, r);
  const float coin = icon * 0.3f;
  p.Sprite(content::sprites::kIconCoin, {art.x + art.width * 0.12f, art.y + art.height * 0.18f, coin, coin}, kWhite);
  p.Sprite(content::sprites::kIconCoin,
           {art.x + art.width * 0.80f, art.y + art.height * 0.62f, coin * 0.8f, coin * 0.8f}, kWhite);
  p.Sprite(content::sprites::kIconCoin,
           {art.x + art.width * 0.70f, art.y + art.height * 0.10f, coin * 0.6f, coin * 0.6f}, kWhite);
}

void Stars(Painter& p, const Rect& row) {
  const float s = row.height;
  // The stars and the score are centred as one group, with 56 units counted for the score: stars
  // of 28 make 5 * 28 + 56 = 196.
  const float total = 5 * s + p.u(56);
  float x = row.x + (row.width - total) / 2;
  for (int i = 0; i < 5; ++i, x += s) p.Sprite(content::sprites::kIconStar, {x, row.y, s, s}, kWhite);
  p.Text("4.8", 20, kMuted, TextAnchor::MiddleLeft, {x + p.u(8), row.y, p.u(56), s});
}

// The card of the interstitial and of a video's end: the poster, the game's name, the
// tagline, the stars and the call to action.
void Card(Painter& p, const DesktopHost::Layout& l, std::string_view title, std::string_view action, float bounce,
          bool actionPressed) {
  p.Sprite(content::sprites::kPanel, l.card, kWhite);
  Poster(p, l.art, bounce);
  AdTag(p, l.art.x, l.art.y + l.art.height);
  // The gap between the art and the button. The rows are fractions of it measured down from the
  // art: title 0.04 to 0.36, tagline 0.38 to 0.62, stars from at most 0.68 to 0.88. They stay
  // apart however small the card gets.
  const float below = l.art.y - (l.action.y + l.action.height);
  const Rect titleRow{l.card.x, l.art.y - below * 0.36f, l.card.width, below * 0.32f};
  const Rect taglineRow{l.card.x + p.u(20), l.art.y - below * 0.62f, l.card.width - p.u(40), below * 0.24f};
  const Rect starsRow{l.card.x, l.art.y - below * 0.88f, l.card.width, std::min(p.u(28), below * 0.2f)};
  p.Text(title, 40, kInk, TextAnchor::MiddleCenter, titleRow);
  p.Text(p.words.tagline, 20, kMuted, TextAnchor::MiddleCenter, taglineRow);
  Stars(p, starsRow);
  GreenButton(p, l.action, action, 32, actionPressed);
}

void Video(Painter& p, const DesktopHost& host, const DesktopHost::Layout& l, Target pressed) {
  const bool rewarded = host.cover() == Cover::RewardedVideo;
  // Opaque, so the game, banner and native icon drawn earlier do not show through.
  p.Fill(l.screen, {0, 0, 0, 1});
  if (host.videoFinished()) {
    p.Gradient(l.screen, {0.10f, 0.12f, 0.24f, 1}, {0.03f, 0.03f, 0.06f, 1});
    // The action button appears only here, matching the hit test, which offers it only once the
    // video is finished.
    Card(p, l, rewarded ? p.words.rewardEarned : p.words.title, p.words.playNow, 0, pressed == Target::Action);
  } else {
    // Time comes from the host's countdown, so the picture holds still whenever the host is not
    // ticked.
    const double played = DesktopHost::kVideoSeconds - host.videoSecondsLeft();
    // The clip: the game's poster filling the middle of the screen, its icon bobbing.
    const Rect clip{0, l.screen.height * 0.22f, l.screen.width, l.screen.height * 0.56f};
    Poster(p, clip, static_cast<float>(std::sin(played * 4.0)));
    // The title and tagline above the clip: the toasts a video brings come up from the
    // bottom, above where a banner would be.
    const float clipTop = clip.y + clip.height;
    p.Text(p.words.title, 44, kWhite, TextAnchor::MiddleCenter, {0, clipTop + p.u(46), l.screen.width, p.u(60)});
    p.Text(p.words.tagline, 21, {0.80f, 0.82f, 0.88f, 1}, TextAnchor::MiddleCenter,
           {0, clipTop + p.u(8), l.screen.width, p.u(40)});
    // Progress along the bottom, as a phone's player shows it.
    const float share = static_cast<float>(std::clamp(played / DesktopHost::kVideoSeconds, 0.0, 1.0));
    p.Fill(l.progress, {1, 1, 1, 0.28f});
    p.Fill({l.progress.x, l.progress.y, l.progress.width * share, l.progress.height}, kGold);
    // Rounded up, so 4.2 seconds left shows 5 and the count does not reach 0 early. The tiny
    // subtraction keeps a rounding leftover just above 3 from showing as 4.
    const int seconds = static_cast<int>(std::ceil(host.videoSecondsLeft() - 1e-9));
    char line[64];
    std::snprintf(line, sizeof line, "%s%d%s", rewarded ? p.words.rewardInBefore : p.words.adSecondsBefore, seconds,
                  rewarded ? p.words.rewardInAfter : p.words.adSecondsAfter);
    p.Sprite(content::sprites::kPanel, l.countdown, {0.08f, 0.08f, 0.10f, 0.78f});
    if (rewarded) {
      const float coin = l.countdown.height * 0.62f;
      p.Sprite(content::sprites::kIconCoin,
               {l.countdown.x + p.u(12), l.countdown.y + (l.countdown.height - coin) / 2, coin, coin}, kWhite);
    }
    // Clears the coin: it starts at 12 and is 52 * 0.62 = 32 units wide, so it ends near 44 and
    // the text begins at 52.
    const float textX = l.countdown.x + (rewarded ? p.u(52) : p.u(16));
    p.Text(line, 22, kWhite, TextAnchor::MiddleLeft,
           {textX, l.countdown.y, l.countdown.x + l.countdown.width - textX, l.countdown.height});
  }
  // Drawn last and in both states, as a video can be closed before its end.
  CloseButton(p, l.close, pressed == Target::Close);
}

void Toasts(Painter& p, const DesktopHost& host, const DesktopHost::Layout& l) {
  // Starts above the banner's height whether or not the banner is showing, so toasts do not jump
  // when it comes or goes.
  float y = l.banner.height + p.u(16);
  // Goes from newest to oldest, so the newest sits lowest and older ones stack upwards.
  for (int i = host.toastCount() - 1; i >= 0; --i) {
    const std::string& text = host.toasts()[static_cast<size_t>(i)].text;
    // A long text gets a smaller size rather than running out of its pill (a toast has
    // one line).
    constexpr float kSize = 21, kSmallest = 11;
    // The room is the widest pill, 40 units short of the screen, less 48 for its padding. At 540
    // wide that is 452: a text of 600 shrinks to 21 * 452 / 600, about 15.8, and one of 904 stops
    // at the smallest size, 11.
    const float room = l.screen.width - p.u(88), wide = p.TextWidth(text, kSize);
    const float size = wide > room && wide > 0 ? std::max(kSmallest, kSize * room / wide) : kSize;
    // Measured again at the final size, so the pill fits the shrunken text.
    const float w = std::min(l.screen.width - p.u(40), p.TextWidth(text, size) + p.u(48));
    const Rect r{(l.screen.width - w) / 2, y, w, p.u(52)};
    p.Sprite(content::sprites::kPanel, r, {0.12f, 0.12f, 0.13f, 0.88f});
    p.Text(text, size, kWhite, TextAnchor::MiddleCenter, r);
    y += r.height + p.u(10);
  }
}

}  // namespace

void DesktopHostView::AppendQuads(engine::Vec2 screen, std::vector<engine::UiQuad>& out) {
  // Nothing can be laid out on an empty screen, as with a minimised window.
  if (!(screen.x > 0 && screen.y > 0)) return;
  const DesktopHost::Layout l = DesktopHost::LayoutFor(screen);
  // The list holds the texts of the latest call alone, while the quads are added to whatever the
  // caller already has.
  if (texts_) texts_->clear();
  Painter p(out, l.scale, host_.settings().languageType == kChineseLanguage ? kChineseWords : kEnglishWords, texts_);
  const Target pressed = host_.pressed();
  if (host_.bannerShown()) Banner(p, l, pressed);
  if (host_.nativeIcon().shown) {
    const Rect r = host_.NativeRect(l);
    GameIcon(p, r, pressed == Target::Native);
    AdTag(p, r.x, r.y + r.height);
  }
  switch (host_.cover()) {
    case Cover::Interstitial:
      // Not fully opaque: a tenth of the game still shows around the card, unlike under a video.
      p.Fill(l.screen, {0.03f, 0.04f, 0.08f, 0.90f});
      Card(p, l, p.words.title, p.words.playFree, 0, pressed == Target::Action);
      CloseButton(p, l.close, pressed == Target::Close);
      break;
    case Cover::RewardedVideo:
    case Cover::FullScreenVideo: Video(p, host_, l, pressed); break;
    case Cover::None: break;
  }
  // Toasts float over everything, covering screens included, as a phone's do.
  Toasts(p, host_, l);
}

}  // namespace brisko::app
