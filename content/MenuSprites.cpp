/*
 * Paints the menu's sprites pixel by pixel from distance functions and registers them by name.
 * Each Draw function stacks fills on a Canvas from back to front, usually a wide dark shape and
 * then a narrower bright one that leaves a rim, and Take turns the result into an 8-bit sprite.
 * Distances must be in pixels and negative inside, because Fill derives its soft edges from them.
 */
#include "content/MenuSprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/ui/Image.h"

namespace brisko::content {

namespace {

// Channels run from 0 to 1, and colour is not premultiplied by alpha.
struct Rgba {
  float r, g, b, a;
};

// Signed distance (negative inside) of a rounded box, in pixels, y down.
float RoundBox(float x, float y, float x0, float y0, float x1, float y1, float radius) {
  // The box is shrunk by the radius, measured, then grown back, which rounds the corners. For the
  // lock's outline (22, 58)-(106, 122) with radius 16, the centre gives -16 - 16 = -32, its
  // distance to the top edge.
  const float qx = std::abs(x - (x0 + x1) * 0.5f) - ((x1 - x0) * 0.5f - radius);
  const float qy = std::abs(y - (y0 + y1) * 0.5f) - ((y1 - y0) * 0.5f - radius);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Distance to the segment (ax, ay)-(bx, by).
float Segment(float x, float y, float ax, float ay, float bx, float by) {
  const float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
  // Clamping to the ends gives strokes round caps. The end points must differ, or this divides
  // zero by zero.
  const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
  return std::hypot(wx - ex * t, wy - ey * t);
}

// Shapes laid one over the other, anti-aliased by their distance.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h), Rgba{0, 0, 0, 0}) {}

  template <typename Sdf>
  void Fill(Sdf sdf, Rgba c) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        // Sampled at the pixel's centre: a distance of 0 covers half the pixel, -0.5 or less all
        // of it, 0.5 or more none.
        const float cover =
            std::clamp(0.5f - sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0.0f, 1.0f);
        // Also keeps an empty pixel from reaching the division by a, which would be 0 there.
        if (cover <= 0) continue;
        Rgba& d = px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
        // Source-over blending: a 0.35 alpha shadow on an empty pixel gives a = 0.35, and dividing
        // by a keeps its colour undimmed.
        const float sa = c.a * cover, a = sa + d.a * (1 - sa);
        auto mix = [&](float s, float t) { return (s * sa + t * d.a * (1 - sa)) / a; };
        d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), a};
      }
  }

  engine::Sprite Take(const char* name, std::array<int, 4> border = {0, 0, 0, 0}) const {
    engine::Sprite s;
    s.name = name;
    s.width = w_;
    s.height = h_;
    s.border = border;
    s.pixelsPerUnit = 2;
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    s.rgba.reserve(px_.size());
    for (const Rgba& c : px_) s.rgba.push_back(engine::PackRgba(byte(c.r), byte(c.g), byte(c.b), byte(c.a)));
    return s;
  }

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

constexpr Rgba kOutline{0.10f, 0.12f, 0.24f, 1};
constexpr Rgba kGold{1.0f, 0.78f, 0.20f, 1};
constexpr Rgba kGoldLight{1.0f, 0.92f, 0.55f, 1};
constexpr Rgba kSteel{0.86f, 0.89f, 0.95f, 1};
constexpr Rgba kWhite{1, 1, 1, 1};

engine::Sprite DrawLock() {
  constexpr int kSize = 128;
  Canvas c(kSize, kSize);
  // The shackle: a thick arc over the body, outlined.
  auto shackle = [](float width) {
    return [width](float x, float y) {
      const float cx = 64, cy = 56, r = 26;
      // Half a ring above cy, two straight legs below it down to y = 70, where the body drawn
      // later hides their ends.
      const float ring = y <= cy
                             ? std::abs(std::hypot(x - cx, y - cy) - r)
                             : std::min(Segment(x, y, cx - r, cy, cx - r, 70), Segment(x, y, cx + r, cy, cx + r, 70));
      return ring - width;
    };
  };
  // The width is half the stroke: 22 pixels of outline under 12 of steel leave a 5-pixel rim on
  // each side.
  c.Fill(shackle(11), kOutline);
  c.Fill(shackle(6), kSteel);
  c.Fill([](float x, float y) { return RoundBox(x, y, 22, 58, 106, 122, 16); }, kOutline);
  c.Fill([](float x, float y) { return RoundBox(x, y, 28, 64, 100, 116, 11); }, kGold);
  c.Fill([](float x, float y) { return RoundBox(x, y, 34, 68, 94, 80, 6); }, kGoldLight);
  // The keyhole.
  c.Fill([](float x, float y) { return std::min(std::hypot(x - 64, y - 88) - 8, RoundBox(x, y, 60, 88, 68, 106, 3)); },
         kOutline);
  return c.Take(menusprites::kLock);
}

engine::Sprite DrawArrow(const char* name, bool right) {
  constexpr int kSize = 96;
  Canvas c(kSize, kSize);
  auto chevron = [right](float width, float dy) {
    return [=](float x, float y) {
      // The two directions mirror each other about x = 48, the middle of the sprite.
      const float tip = right ? 66 : 30, back = right ? 34 : 62;
      return std::min(Segment(x, y - dy, back, 22, tip, 48), Segment(x, y - dy, tip, 48, back, 74)) - width;
    };
  };
  // The shadow goes first, 4 pixels lower, so only its lower edge shows past the outline.
  c.Fill(chevron(15, 4), Rgba{0.05f, 0.08f, 0.20f, 0.35f});
  c.Fill(chevron(15, 0), kOutline);
  c.Fill(chevron(10, 0), kWhite);
  return c.Take(name);
}

engine::Sprite DrawGear() {
  constexpr int kSize = 96;
  constexpr float kCentreXY = 48;
  constexpr int kTeeth = 8;
  Canvas c(kSize, kSize);
  // A wheel whose rim rises into square-ish teeth, with a hole through its hub.
  auto gear = [](float grow) {
    return [grow](float x, float y) {
      const float dx = x - kCentreXY, dy = y - kCentreXY;
      // Tripling and clamping the cosine flattens its waves into eight teeth; the result runs from
      // 0 in a gap to 1 on a tooth, so the rim's radius goes from 28 to 37.
      const float tooth = std::clamp(std::cos(kTeeth * std::atan2(dy, dx)) * 3.0f, -1.0f, 1.0f) * 0.5f + 0.5f;
      const float rim = std::hypot(dx, dy) - (28 + 9 * tooth + grow);
      // The max cuts the hub's hole out of the wheel. Growing widens the rim and narrows the hole
      // from 12 to 8, so the outline shows at both edges.
      return std::max(rim, -(std::hypot(dx, dy) - (12 - grow)));
    };
  };
  c.Fill(gear(4), kOutline);
  c.Fill(gear(0), kWhite);
  return c.Take(menusprites::kGear);
}

engine::Sprite DrawFocus() {
  constexpr int kSize = 96;
  Canvas c(kSize, kSize);
  // Taking abs turns the box into a band along its edge, 8 pixels wide here and reaching the
  // sprite's border exactly.
  c.Fill([](float x, float y) { return std::abs(RoundBox(x, y, 4, 4, 92, 92, 30)) - 4; }, kGoldLight);
  c.Fill([](float x, float y) { return std::abs(RoundBox(x, y, 4, 4, 92, 92, 30)) - 1.5f; }, kGold);
  // The corners curve within 4 + 30 = 34 pixels, inside the 40-pixel borders, so only straight
  // edges stretch when sliced.
  return c.Take(menusprites::kFocus, {40, 40, 40, 40});
}

}  // namespace

void RegisterMenuSprites() {
  // The focus mark stands for the whole set, so later calls return before drawing anything.
  if (engine::FindSprite(menusprites::kFocus)) return;
  engine::RegisterSprite(DrawLock());
  engine::RegisterSprite(DrawArrow(menusprites::kArrowLeft, false));
  engine::RegisterSprite(DrawArrow(menusprites::kArrowRight, true));
  engine::RegisterSprite(DrawGear());
  // Last: once it is there, every menu sprite is.
  engine::RegisterSprite(DrawFocus());
}

}  // namespace brisko::content
