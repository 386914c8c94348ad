/*
 * Draws the game's buttons, cards, badge and icons into memory and registers each with the engine
 * under a fixed name. A draw function makes a Painter, lays shapes over one another from back to
 * front and turns the canvas into a sprite with Take. Shapes are distance functions, so they
 * combine by arithmetic: min joins two, max keeps their overlap, subtracting a number grows a
 * shape and adding one shrinks it. Nothing is kept here between calls; the engine's sprite
 * registry holds the results and also tells whether the work is done. Registration and
 * ButtonSprites read the same table, so the names handed out match those registered.
 */
#include "content/Sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"

namespace brisko::content {

namespace {

// Channels run from 0 to 1 and colour is not multiplied by alpha. The zero defaults make a new
// canvas fully transparent.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

// Alpha is mixed like the colours, and t is not clamped here, so callers keep it within 0 to 1.
constexpr Rgba Mix(Rgba x, Rgba y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kBlack{0, 0, 0, 1};
constexpr Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

struct P {
  float x, y;
};

// Signed distances in pixels (negative inside), y down like the sprite's rows.
float RoundBox(P p, float x0, float y0, float x1, float y1, float radius) {
  float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  // Distances are taken from an inner box that is smaller by the radius on every side; subtracting
  // the radius at the end grows it back with round corners. For the button outline, 3 to 125 with
  // radius 34, the centre gives q = 0 - (61 - 34) = -27, and -27 - 34 = -61, the depth below the
  // nearest edge.
  float qx = std::abs(p.x - cx) - ((x1 - x0) * 0.5f - radius);
  float qy = std::abs(p.y - cy) - ((y1 - y0) * 0.5f - radius);
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  // Outside the inner box the hypot term counts, which rounds the corners; inside it that term is
  // zero and the larger, less negative q gives the depth.
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Circle(P p, float cx, float cy, float r) { return std::hypot(p.x - cx, p.y - cy) - r; }

// Takes the distance to the nearest edge and makes it negative inside. The points may run either
// way round, but neighbours must differ, since the squared edge length is a divisor. An empty list
// skips the loop and returns 1e9, which paints nothing.
float Polygon(P p, const std::vector<P>& v) {
  float d = 1e9f;
  bool inside = false;
  // j trails i by one and starts at the last point, so the closing edge is covered too.
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
    float wx = p.x - v[i].x, wy = p.y - v[i].y;
    // t is the nearest spot along the edge, as a fraction from point i to point j; clamping it
    // makes points beyond either end measure to the corner.
    float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
    // Each edge crossed by a ray going right from p flips the result, so an odd count means
    // inside. The first test also shields the division: it fails when both ends have the same y.
    if (((v[i].y > p.y) != (v[j].y > p.y)) && (p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x))
      inside = !inside;
  }
  return inside ? -d : d;
}

// Ten points alternate between the outer and inner radius, 36 degrees apart. The first angle is
// -90 degrees, which is straight up because y grows downwards: Star(32, 33, 12, 5.2) starts at
// (32, 21).
std::vector<P> Star(float cx, float cy, float outer, float inner) {
  std::vector<P> v;
  for (int i = 0; i < 10; ++i) {
    float a = -1.5707963f + i * 0.62831853f;
    float r = (i % 2 == 0) ? outer : inner;
    v.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return v;
}

// A float RGBA canvas that shapes are laid over, anti-aliased by their distance field.
class Painter {
 public:
  Painter(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}

  // `paint(p)` is the colour at a pixel centre; `softness` widens the edge (shadows).
  template <typename Sdf, typename Paint>
  void Fill(Sdf sdf, Paint paint, float softness = 1) {
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        P p{x + 0.5f, y + 0.5f};
        // Coverage is one half on the edge itself. With softness 1 it goes from full to none
        // between half a pixel inside and half a pixel outside; with softness 3 the fade spans 1.5
        // pixels each way.
        float cover = std::clamp(0.5f - sdf(p) / softness, 0.0f, 1.0f);
        if (cover <= 0) continue;
        Rgba src = paint(p);
        src.a *= cover;
        Rgba& dst = px_[static_cast<size_t>(y) * w_ + x];
        // Source-over blending with colours not multiplied by alpha, hence the division by the
        // resulting alpha. On an empty pixel the result is exactly the source colour, so soft
        // edges pick up no dark fringe from the transparent black beneath.
        float a = src.a + dst.a * (1 - src.a);
        if (a <= 0) continue;
        auto blend = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
        dst = {blend(src.r, dst.r), blend(src.g, dst.g), blend(src.b, dst.b), a};
      }
    }
  }

  // Copies the canvas out without changing it. The border is the part of the sprite that keeps its
  // size when the rest is stretched; icons pass zeros.
  engine::Sprite Take(const char* name, std::array<int, 4> border, float pixelsPerUnit = 2) const {
    engine::Sprite s;
    s.name = name;
    s.width = w_;
    s.height = h_;
    s.border = border;
    s.pixelsPerUnit = pixelsPerUnit;
    s.rgba.reserve(px_.size());
    // Clamps before scaling, since a value outside 0 to 1 would not fit a byte, and adds a half to
    // round to nearest: 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (const Rgba& c : px_) s.rgba.push_back(engine::PackRgba(byte(c.r), byte(c.g), byte(c.b), byte(c.a)));
    return s;
  }

  int width() const { return w_; }
  int height() const { return h_; }

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

// The colour is captured by value, so the returned paint outlives this call. The pixel position is
// ignored.
auto Solid(Rgba c) {
  return [c](P) { return c; };
}
// Above y0 the paint stays at the top colour and below y1 at the bottom one. The two heights must
// differ, as their difference is the divisor.
auto Vertical(Rgba top, Rgba bottom, float y0, float y1) {
  return [=](P p) { return Mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

// In DrawButton the face runs from light at its top to base at its bottom; lip and outline are
// flat colours.
struct Palette {
  Rgba light, base, lip, outline;
};

constexpr Palette kGreen{
    {0.58f, 0.94f, 0.42f, 1}, {0.30f, 0.80f, 0.24f, 1}, {0.17f, 0.57f, 0.14f, 1}, {0.09f, 0.36f, 0.09f, 1}};
constexpr Palette kBlue{
    {0.48f, 0.82f, 1.00f, 1}, {0.20f, 0.60f, 0.98f, 1}, {0.10f, 0.40f, 0.78f, 1}, {0.05f, 0.23f, 0.50f, 1}};
constexpr Palette kOrange{
    {1.00f, 0.82f, 0.36f, 1}, {1.00f, 0.60f, 0.12f, 1}, {0.84f, 0.40f, 0.05f, 1}, {0.54f, 0.24f, 0.02f, 1}};
constexpr Palette kGrey{
    {0.84f, 0.85f, 0.87f, 1}, {0.70f, 0.72f, 0.75f, 1}, {0.55f, 0.57f, 0.60f, 1}, {0.40f, 0.42f, 0.45f, 1}};

// Both colours passed in here are opaque, so the palette stays opaque. A shift of 0.2 to white
// lifts green's base red channel from 0.30 to 0.44.
Palette Shift(Palette p, Rgba towards, float t) {
  return {Mix(p.light, towards, t), Mix(p.base, towards, t), Mix(p.lip, towards, t), Mix(p.outline, towards, t)};
}

// A chunky rounded button: dark outline, a shaded lip below the face that sells its
// depth, a gradient face and a gloss along the top. Pressed, the face sinks onto the lip.
engine::Sprite DrawButton(const char* name, const Palette& c, bool pressed) {
  constexpr int kSize = 128;
  constexpr float kOut = 3, kLine = 5, kRadius = 34;
  // The lip shrinks by as much as the face sinks, so the face keeps its height: it spans 8 to 110
  // normally and 14 to 116 pressed, 102 pixels both times. Change one number without the other and
  // the face changes size when pressed.
  const float lip = pressed ? 4 : 10;
  const float sink = pressed ? 6 : 0;
  Painter pt(kSize, kSize);
  const float e0 = kOut, e1 = kSize - kOut, i0 = e0 + kLine, i1 = e1 - kLine;
  pt.Fill([&](P p) { return RoundBox(p, e0, e0, e1, e1, kRadius); }, Solid(c.outline));
  // The inner radius is smaller by the line width, which keeps the corners concentric (3 + 34 = 8
  // + 29 = 37) and the outline evenly thick.
  pt.Fill([&](P p) { return RoundBox(p, i0, i0 + sink, i1, i1, kRadius - kLine); }, Solid(c.lip));
  const float faceTop = i0 + sink, faceBottom = i1 - lip;
  pt.Fill([&](P p) { return RoundBox(p, i0, faceTop, i1, faceBottom, kRadius - kLine); },
          Vertical(c.light, c.base, faceTop, faceBottom));
  const float glossTop = faceTop + 5, glossBottom = faceTop + 38;
  pt.Fill([&](P p) { return RoundBox(p, i0 + 8, glossTop, i1 - 8, glossBottom, 20); },
          Vertical(WithAlpha(kWhite, 0.42f), WithAlpha(kWhite, 0.08f), glossTop, glossBottom));
  // The rounded corners end 37 pixels in, so they lie within the fixed border and are not
  // distorted when the button is stretched.
  return pt.Take(name, {40, 44, 40, 40});
}

// A card: a faint dark rim for contrast on any backdrop, a white border and a fill a
// shade darker, so a tinted card keeps a light edge.
engine::Sprite DrawPanel() {
  constexpr int kSize = 96;
  Painter pt(kSize, kSize);
  // The three boxes share corner centres 32 pixels in (2 + 30, 4 + 28, 9 + 23), so the rim and the
  // white edge stay even round the bends, and the border of 36 takes in the whole corner.
  pt.Fill([](P p) { return RoundBox(p, 2, 2, 94, 94, 30); }, Solid(WithAlpha(kBlack, 0.22f)));
  pt.Fill([](P p) { return RoundBox(p, 4, 4, 92, 92, 28); }, Solid(kWhite));
  pt.Fill([](P p) { return RoundBox(p, 9, 9, 87, 87, 23); },
          Vertical({0.98f, 0.98f, 0.98f, 1}, {0.88f, 0.89f, 0.91f, 1}, 9, 87));
  return pt.Take(sprites::kPanel, {36, 36, 36, 36});
}

engine::Sprite DrawRow() {
  constexpr int kSize = 64;
  Painter pt(kSize, kSize);
  pt.Fill([](P p) { return RoundBox(p, 2, 2, 62, 62, 18); }, Solid({0.78f, 0.80f, 0.84f, 1}));
  // The face stops at 58 while the backing reaches 62, leaving a 4 pixel edge below against 2 on
  // the other sides.
  pt.Fill([](P p) { return RoundBox(p, 4, 4, 60, 58, 16); }, Vertical(kWhite, {0.95f, 0.96f, 0.97f, 1}, 4, 58));
  return pt.Take(sprites::kRow, {24, 24, 24, 24});
}

// A glossy pill; its ends keep their width, its height stretches as a whole.
engine::Sprite DrawBadge() {
  constexpr int kW = 192, kH = 120;
  Painter pt(kW, kH);
  pt.Fill([](P p) { return RoundBox(p, 3, 3, kW - 3, kH - 3, 57); }, Solid({0.50f, 0.50f, 0.56f, 1}));
  pt.Fill([](P p) { return RoundBox(p, 8, 8, kW - 8, kH - 8, 52); },
          Vertical(kWhite, {0.80f, 0.80f, 0.84f, 1}, 8, kH - 8));
  pt.Fill([](P p) { return RoundBox(p, 20, 13, kW - 20, 56, 22); },
          Vertical(WithAlpha(kWhite, 0.75f), WithAlpha(kWhite, 0.15f), 13, 56));
  // The round ends reach 60 pixels in from each side, just what the side borders hold, so only the
  // 72 columns between them stretch with the width.
  return pt.Take(sprites::kBadge, {60, 0, 60, 0});
}

// Icons are white with a soft shadow so they read on any button colour.
template <typename Sdf>
void IconWithShadow(Painter& pt, Sdf shape) {
  // Sampling the shape 2.5 pixels higher moves its shadow down by that much. The shadow must be
  // filled before the white shape, or it would darken it.
  pt.Fill([&](P p) { return shape(P{p.x, p.y - 2.5f}); }, Solid(WithAlpha(kBlack, 0.30f)), 3);
  pt.Fill(shape, Solid(kWhite));
}

engine::Sprite DrawPauseIcon() {
  Painter pt(64, 64);
  // min joins both bars into one shape, so their soft shadows are painted in a single pass and
  // cannot darken each other where they come close.
  IconWithShadow(pt, [](P p) { return std::min(RoundBox(p, 16, 12, 28, 50, 5), RoundBox(p, 36, 12, 48, 50, 5)); });
  return pt.Take(sprites::kIconPause, {0, 0, 0, 0});
}

engine::Sprite DrawPlayIcon() {
  Painter pt(64, 64);
  const std::vector<P> tri{{23, 15}, {23, 49}, {49, 32}};
  // Subtracting 3 grows the triangle by 3 pixels and rounds its corners, so its tip reaches x = 52
  // rather than 49.
  IconWithShadow(pt, [&](P p) { return Polygon(p, tri) - 3; });
  return pt.Take(sprites::kIconPlay, {0, 0, 0, 0});
}

engine::Sprite DrawCoinIcon() {
  Painter pt(64, 64);
  const Rgba rim{0.72f, 0.42f, 0.02f, 1}, gold{1.0f, 0.84f, 0.20f, 1}, deep{0.97f, 0.62f, 0.05f, 1};
  // The rim's centre is one pixel lower than the face's, so it shows 2 pixels at the top and 4 at
  // the bottom, which gives the coin some thickness.
  pt.Fill([](P p) { return Circle(p, 32, 33, 29); }, Solid(rim));
  pt.Fill([](P p) { return Circle(p, 32, 32, 26); }, Vertical(gold, deep, 6, 58));
  // The absolute value turns the disc into a line along its edge and 1.6 is half its width: a ring
  // from radius 17.4 to 20.6.
  pt.Fill([](P p) { return std::abs(Circle(p, 32, 32, 19)) - 1.6f; }, Solid(WithAlpha(rim, 0.55f)));
  const std::vector<P> star = Star(32, 33, 12, 5.2f);
  pt.Fill([&](P p) { return Polygon(p, star); }, Solid({1.0f, 0.95f, 0.62f, 1}));
  // The highlight is the overlap of a disc inside the face and a smaller one to the upper left, so
  // it never spills over the rim.
  pt.Fill([](P p) { return std::max(Circle(p, 32, 32, 23), Circle(p, 24, 22, 13)); }, Solid(WithAlpha(kWhite, 0.35f)));
  return pt.Take(sprites::kIconCoin, {0, 0, 0, 0});
}

engine::Sprite DrawStarIcon() {
  Painter pt(64, 64);
  const std::vector<P> star = Star(32, 34, 30, 13);
  pt.Fill([&](P p) { return Polygon(p, star) - 1; }, Solid({0.86f, 0.42f, 0.0f, 1}));
  // The same star grown by 1 for the outline and shrunk by 2.5 for the face leaves a band of about
  // 3.5 pixels along the edges.
  pt.Fill([&](P p) { return Polygon(p, star) + 2.5f; },
          Vertical({1.0f, 0.96f, 0.40f, 1}, {1.0f, 0.72f, 0.08f, 1}, 6, 60));
  // The second term is negative only above y = 31, which cuts the inset star down to its upper
  // part for the gloss.
  pt.Fill([&](P p) { return std::max(Polygon(p, star) + 6, p.y - 31); }, Solid(WithAlpha(kWhite, 0.38f)));
  return pt.Take(sprites::kIconStar, {0, 0, 0, 0});
}

// A soft dark drop under a coloured shape, so it reads on sky and track alike.
template <typename Sdf>
void Drop(Painter& pt, Sdf shape) {
  // Paints only the shadow, grown by a pixel; the caller must fill the shape itself afterwards.
  pt.Fill([&](P p) { return shape(P{p.x, p.y - 2.5f}) - 1; }, Solid(WithAlpha(kBlack, 0.35f)), 3);
}

// The distance run: a blue disc with two chevrons pointing up the track.
engine::Sprite DrawDistanceIcon() {
  Painter pt(64, 64);
  const Rgba rim{0.05f, 0.20f, 0.50f, 1};
  pt.Fill([](P p) { return Circle(p, 32, 33, 29); }, Solid(rim));
  pt.Fill([](P p) { return Circle(p, 32, 32, 26); },
          Vertical({0.45f, 0.78f, 1.0f, 1}, {0.14f, 0.48f, 0.95f, 1}, 6, 58));
  // Each chevron is 21 pixels high from its tip, so the two cover y = 11 to 32 and 28 to 49. They
  // nest: at x = 32 the upper one's notch is at 23, clear of the lower tip at 28.
  auto chevron = [](float top) {
    return std::vector<P>{{32, top}, {49, top + 15}, {42, top + 21}, {32, top + 12}, {22, top + 21}, {15, top + 15}};
  };
  const std::vector<P> upper = chevron(11), lower = chevron(28);
  auto arrows = [&](P p) { return std::min(Polygon(p, upper), Polygon(p, lower)) - 0.8f; };
  Drop(pt, arrows);
  pt.Fill(arrows, Solid(kWhite));
  pt.Fill([](P p) { return std::max(Circle(p, 32, 32, 23), Circle(p, 24, 22, 13)); }, Solid(WithAlpha(kWhite, 0.25f)));
  return pt.Take(sprites::kIconDistance, {0, 0, 0, 0});
}

// A red horseshoe magnet, open at the top, with steel tips.
engine::Sprite DrawMagnetIcon() {
  Painter pt(64, 64);
  auto body = [](P p) {
    // A ring from radius 8 to 22, kept only below y = 32. It meets the legs exactly, as 32 - 22 =
    // 10 and 32 - 8 = 24 are a leg's sides; the legs run on to 33 so that no seam shows.
    float bow = std::max(std::abs(Circle(p, 32, 32, 15)) - 7, 32 - p.y);
    return std::min({bow, RoundBox(p, 10, 8, 24, 33, 2), RoundBox(p, 40, 8, 54, 33, 2)});
  };
  Drop(pt, body);
  // The body is inset by 1.5, which leaves the drop visible as a dark edge. The steel tips below
  // start at the same inset.
  pt.Fill([&](P p) { return body(p) + 1.5f; }, Vertical({1.0f, 0.36f, 0.32f, 1}, {0.80f, 0.10f, 0.12f, 1}, 8, 56));
  auto tips = [](P p) {
    return std::min(RoundBox(p, 11.5f, 9.5f, 22.5f, 18, 1.5f), RoundBox(p, 41.5f, 9.5f, 52.5f, 18, 1.5f));
  };
  pt.Fill(tips, Vertical({0.97f, 0.98f, 1.0f, 1}, {0.70f, 0.74f, 0.80f, 1}, 9, 18));
  return pt.Take(sprites::kIconMagnet, {0, 0, 0, 0});
}

// A clock face, its hands near the hour: time held back.
engine::Sprite DrawSlowTimeIcon() {
  Painter pt(64, 64);
  Drop(pt, [](P p) { return Circle(p, 32, 33, 27); });
  pt.Fill([](P p) { return Circle(p, 32, 33, 27); }, Solid({0.16f, 0.42f, 0.86f, 1}));
  pt.Fill([](P p) { return Circle(p, 32, 33, 21.5f); }, Vertical(kWhite, {0.84f, 0.92f, 1.0f, 1}, 12, 54));
  // Steps of 3 hours mark only 12, 3, 6 and 9. Angles run clockwise from the top, hence sine for x
  // and minus cosine for y: i = 3 gives 90 degrees and the point (49, 33).
  for (int i = 0; i < 12; i += 3) {
    float a = i * 0.5235988f;
    float x = 32 + 17 * std::sin(a), y = 33 - 17 * std::cos(a);
    pt.Fill([=](P p) { return Circle(p, x, y, 2); }, Solid({0.16f, 0.30f, 0.60f, 1}));
  }
  const std::vector<P> hourHand{{31, 32}, {33, 35}, {44, 38}, {44, 35}};
  auto hands = [&](P p) {
    float minute = RoundBox(p, 30.5f, 17, 33.5f, 35, 1.5f);
    float hour = Polygon(p, hourHand) - 0.8f;
    return std::min(minute, hour);
  };
  pt.Fill(hands, Solid({0.10f, 0.16f, 0.36f, 1}));
  // Painted last so that the hub covers the spot where the hands meet.
  pt.Fill([](P p) { return Circle(p, 32, 33, 3); }, Solid({0.92f, 0.25f, 0.20f, 1}));
  return pt.Take(sprites::kIconSlowTime, {0, 0, 0, 0});
}

// Two tanks on a strap with flames below them.
engine::Sprite DrawJetPackIcon() {
  Painter pt(64, 64);
  auto tanks = [](P p) {
    return std::min({RoundBox(p, 12, 6, 29, 42, 8), RoundBox(p, 35, 6, 52, 42, 8), RoundBox(p, 24, 14, 40, 24, 2)});
  };
  const std::vector<P> leftFlame{{14, 42}, {27, 42}, {20.5f, 60}}, rightFlame{{37, 42}, {50, 42}, {43.5f, 60}};
  auto flames = [&](P p) {
    float left = Polygon(p, leftFlame) - 1;
    float right = Polygon(p, rightFlame) - 1;
    return std::min(left, right);
  };
  // One drop for tanks and flames together; two translucent drops would add up to a darker patch
  // where they overlap.
  Drop(pt, [&](P p) { return std::min(tanks(p), flames(p)); });
  // The flames go under the tanks: grown by a pixel, their tops reach above y = 42, and the tanks
  // painted next hide that overlap.
  pt.Fill(flames, Vertical({1.0f, 0.86f, 0.25f, 1}, {1.0f, 0.40f, 0.08f, 1}, 42, 60));
  pt.Fill(tanks, Vertical({0.86f, 0.90f, 0.96f, 1}, {0.50f, 0.56f, 0.66f, 1}, 6, 42));
  pt.Fill([](P p) { return std::min(RoundBox(p, 12, 30, 29, 34, 1), RoundBox(p, 35, 30, 52, 34, 1)); },
          Solid({0.95f, 0.55f, 0.10f, 1}));
  pt.Fill([](P p) { return std::min(RoundBox(p, 15, 9, 19, 26, 2), RoundBox(p, 38, 9, 42, 26, 2)); },
          Solid(WithAlpha(kWhite, 0.6f)));
  return pt.Take(sprites::kIconJetPack, {0, 0, 0, 0});
}

// A white arrow with a soft shadow, as the hints' swipes: `points` in a 64 pixel box.
engine::Sprite DrawArrow(const char* name, std::vector<P> points) {
  Painter pt(64, 64);
  IconWithShadow(pt, [&](P p) { return Polygon(p, points) - 1.5f; });
  return pt.Take(name, {0, 0, 0, 0});
}

void RegisterArrows() {
  const std::vector<P> up{{32, 5}, {55, 29}, {41, 29}, {41, 57}, {23, 57}, {23, 29}, {9, 29}};
  std::vector<P> down = up;
  // Mirrors the arrow within the same rows, since 62 swaps 5 and 57, which leaves the same room
  // below for the shadow. The flip reverses the direction of the points, which Polygon does not
  // mind.
  for (P& p : down) p.y = 62 - p.y;
  const std::vector<P> sides{{4, 32},  {20, 15}, {20, 26}, {44, 26}, {44, 15},
                             {60, 32}, {44, 49}, {44, 38}, {20, 38}, {20, 49}};
  engine::RegisterSprite(DrawArrow(sprites::kIconSwipeUp, up));
  engine::RegisterSprite(DrawArrow(sprites::kIconSwipeDown, down));
  engine::RegisterSprite(DrawArrow(sprites::kIconSwipeSides, sides));
}

// Disabled is one grey for every colour: it reads as "not now" whatever the button does.
constexpr const char* kButtonDisabled = "ButtonDisabled";

// Ties a colour to its palette and sprite names. The palettes and the name literals last as long
// as the program, so the plain pointers stay valid.
struct ButtonFamily {
  ButtonColor color;
  const Palette* palette;
  ButtonSpriteNames names;
};

constexpr ButtonFamily kFamilies[] = {
    {ButtonColor::Green, &kGreen, {"ButtonGreen", "ButtonGreenHighlighted", "ButtonGreenPressed", kButtonDisabled}},
    {ButtonColor::Blue, &kBlue, {"ButtonBlue", "ButtonBlueHighlighted", "ButtonBluePressed", kButtonDisabled}},
    {ButtonColor::Orange,
     &kOrange,
     {"ButtonOrange", "ButtonOrangeHighlighted", "ButtonOrangePressed", kButtonDisabled}},
};

}  // namespace

ButtonSpriteNames ButtonSprites(ButtonColor color) {
  for (const ButtonFamily& f : kFamilies)
    if (f.color == color) return f.names;
  // A colour with no row in the table gets the first row's names, so a new ButtonColor shows as
  // green until it is added there.
  return kFamilies[0].names;
}

void RegisterGameSprites() {
  // The star goes last: once it is there, everything is.
  if (engine::FindSprite(sprites::kIconStar)) return;
  for (const ButtonFamily& f : kFamilies) {
    engine::RegisterSprite(DrawButton(f.names.normal, *f.palette, false));
    engine::RegisterSprite(DrawButton(f.names.highlighted, Shift(*f.palette, kWhite, 0.2f), false));
    engine::RegisterSprite(DrawButton(f.names.pressed, Shift(*f.palette, kBlack, 0.12f), true));
  }
  // Drawn once outside the loop, because every family shares this one name.
  engine::RegisterSprite(DrawButton(kButtonDisabled, kGrey, false));
  engine::RegisterSprite(DrawPanel());
  engine::RegisterSprite(DrawRow());
  engine::RegisterSprite(DrawBadge());
  engine::RegisterSprite(DrawPauseIcon());
  engine::RegisterSprite(DrawPlayIcon());
  engine::RegisterSprite(DrawCoinIcon());
  engine::RegisterSprite(DrawDistanceIcon());
  engine::RegisterSprite(DrawMagnetIcon());
  engine::RegisterSprite(DrawSlowTimeIcon());
  engine::RegisterSprite(DrawJetPackIcon());
  RegisterArrows();
  // Add new sprites above this call. The check at the top looks only for the star, so if it were
  // registered earlier, a run cut short after it would leave the remaining sprites missing for
  // good.
  engine::RegisterSprite(DrawStarIcon());
}

}  // namespace brisko::content
