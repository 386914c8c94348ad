/*
 * Draws small RGBA8 textures from formulas, with no random state, so the same kind and size give
 * the same bytes. GenerateTexture walks the texels, turns each into u and v in 0..1 and passes
 * them to the function of the requested kind, which returns a Texel of floats. The pattern
 * functions draw on shared helpers: Hash01 for variation per brick, plank or texel, TileNoise and
 * Fbm for smooth noise, and RoundedRect for soft shapes. Byte clamps and rounds the result on the
 * way into the buffer.
 */
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

// Unsigned overflow wraps, which the mixing relies on. The right shifts fold high bits into the
// low ones, and Hash01 keeps only the low 16.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

float Hash01(uint32_t x, uint32_t y, uint32_t seed) {
  return static_cast<float>(Hash(x, y, seed) & 0xffffu) / 65535.0f;
}

// Value noise on a lattice of `period` cells that wraps, so the texture tiles.
float TileNoise(float u, float v, int period, uint32_t seed) {
  float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  // Eases the fraction so that its slope is 0 at both ends of a cell, which hides the lattice
  // lines: 0.25 becomes 0.0625 * 2.5 = 0.156.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  auto at = [&](int i, int j) {
    // The second modulo brings negative indices back into range: with period 8, index 8 becomes 0
    // and -1 becomes 7.
    auto wi = static_cast<uint32_t>(((i % period) + period) % period);
    auto wj = static_cast<uint32_t>(((j % period) + period) % period);
    return Hash01(wi, wj, seed);
  };
  float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

float Fbm(float u, float v, int basePeriod, uint32_t seed) {
  float sum = 0, amp = 0.5f, total = 0;
  for (int o = 0; o < 4; ++o) {
    sum += amp * TileNoise(u, v, basePeriod << o, seed + static_cast<uint32_t>(o));
    total += amp;
    amp *= 0.5f;
  }
  // The four weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375, so dividing by their sum keeps
  // the result in 0..1.
  return sum / total;
}

// 0 inside a rounded rectangle, rising to 1 over `soft` outside it.
float RoundedRect(float u, float v, float x0, float y0, float x1, float y1, float radius, float soft) {
  float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
  float dx = std::max(std::fabs(u - cx) - hx, 0.0f), dy = std::max(std::fabs(v - cy) - hy, 0.0f);
  float d = std::sqrt(dx * dx + dy * dy) - radius;
  // d is 0 on the outline, where the result is 0.5, so the ramp straddles the edge: with soft 0.02
  // it runs from 0 at 0.01 inside to 1 at 0.01 outside.
  return std::clamp(d / soft + 0.5f, 0.0f, 1.0f);
}

uint8_t Byte(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); }

struct Texel {
  float r = 0, g = 1, b = 1, a = 1;
};

Texel Checker(float u, float v) {
  int cx = u < 0.5f ? 0 : 1, cy = v < 0.5f ? 0 : 1;
  return {static_cast<float>(cx ^ cy), 1, 1, 1};
}

Texel Stripes(float, float v) {
  // Soft-edged bands so minified stripes do not shimmer.
  float s = std::sin(v * 2 * kPi);
  return {std::clamp(s * 6 + 0.5f, 0.0f, 1.0f), 1, 1, 1};
}

Texel Windows(float u, float v) {
  float outside = RoundedRect(u, v, 0.14f, 0.42f, 0.86f, 0.82f, 0.06f, 0.02f);
  float frame = RoundedRect(u, v, 0.10f, 0.38f, 0.90f, 0.86f, 0.08f, 0.02f);
  float seam = std::fabs(v - 0.22f) < 0.012f ? 0.8f : 1.0f;
  float glass = 1 - outside;
  // A diagonal sheen reads as glass even when the window is not lit.
  float sheen = std::fabs(std::fmod(u * 0.8f + v + 1.0f, 0.5f) - 0.25f) < 0.04f ? 1.0f : 0.86f;
  // frame is 0 inside the larger rectangle and 1 on the wall, so the ring round the glass gets
  // 0.82 and the wall 1, or 0.8 along the seam.
  float bright = glass * sheen + (1 - glass) * (0.82f + 0.18f * frame) * seam;
  return {glass, bright, glass, 1};
}

Texel Bricks(float u, float v, int x, int y) {
  const int rows = 8, perRow = 4;
  float rv = v * rows;
  int row = static_cast<int>(rv);
  float shift = (row & 1) ? 0.5f : 0.0f;
  float bu = u * perRow + shift;
  // The modulo gives both halves of a brick cut by the texture's edge one shade: in an odd row u =
  // 0.95 gives bu = 4.3 and column 0, the same as u = 0.
  int col = static_cast<int>(std::floor(bu)) % perRow;
  float fu = bu - std::floor(bu), fv = rv - static_cast<float>(row);
  const float mortarU = 0.05f, mortarV = 0.1f;
  bool mortar = fu < mortarU || fv < mortarV;
  float shade = 0.8f + 0.2f * Hash01(static_cast<uint32_t>(col), static_cast<uint32_t>(row), 7);
  float grain = 0.92f + 0.08f * Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 3);
  if (mortar) return {1, 0.9f + 0.1f * grain, 1, 1};
  // Each brick's top edge catches the light.
  float edge = fv > 0.85f ? 1.06f : 1.0f;
  return {0, std::min(shade * grain * edge, 1.0f), 1, 1};
}

Texel Planks(float u, float v, int x, int y) {
  const int planks = 4;
  float pv = v * planks;
  int plank = static_cast<int>(pv);
  float f = pv - static_cast<float>(plank);
  float gap = (f < 0.18f || f > 0.82f) ? 1.0f : 0.0f;
  float wood = 0.78f + 0.16f * Hash01(static_cast<uint32_t>(plank), 0, 11);
  float streaks = 0.9f + 0.1f * TileNoise(u * 0.25f, v * 4, 16, 5 + static_cast<uint32_t>(plank));
  float gravel = 0.75f + 0.25f * Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 13);
  return {gap, gap > 0 ? gravel : wood * streaks, 1, 1};
}

Texel Noise(float u, float v, int x, int y) {
  float n = Fbm(u, v, 8, 17);
  float fine = Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 19);
  // Noise up to 0.3 shows the plain material colour, 0.7 gives a mix of 0.32, and the cap holds
  // the tint to half at most.
  return {std::clamp((n - 0.3f) * 0.8f, 0.0f, 0.5f), 0.9f + 0.1f * fine, 1, 1};
}

Texel Glow(float u, float v) {
  float dx = u - 0.5f, dy = v - 0.5f;
  // Doubling puts r = 1 at the middle of each side. The corners lie further out and are clamped,
  // so the glow has faded to nothing at the border.
  float r = std::min(std::sqrt(dx * dx + dy * dy) * 2, 1.0f);
  float a = (1 - r) * (1 - r);
  return {0, 1, 1, a * (3 - 2 * a) * 0.5f + a * 0.5f};
}

}  // namespace

TexturePixels GenerateTexture(ProceduralTexture kind, int size) {
  TexturePixels t;
  if (kind == ProceduralTexture::None || size < 1) {
    t.width = t.height = 1;
    t.rgba = {0, 255, 255, 255};
    return t;
  }
  t.width = t.height = size;
  t.clampToEdge = kind == ProceduralTexture::Glow;
  t.rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Pixel centres, so the pattern is symmetric and tiles without a seam.
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      Texel c;
      switch (kind) {
        case ProceduralTexture::Checker: c = Checker(u, v); break;
        case ProceduralTexture::Stripes: c = Stripes(u, v); break;
        case ProceduralTexture::Windows: c = Windows(u, v); break;
        case ProceduralTexture::Bricks: c = Bricks(u, v, x, y); break;
        case ProceduralTexture::Planks: c = Planks(u, v, x, y); break;
        case ProceduralTexture::Noise: c = Noise(u, v, x, y); break;
        case ProceduralTexture::Glow: c = Glow(u, v); break;
        case ProceduralTexture::None: break;
      }
      uint8_t* p = &t.rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
      p[0] = Byte(c.r);
      p[1] = Byte(c.g);
      p[2] = Byte(c.b);
      p[3] = Byte(c.a);
    }
  return t;
}

}  // namespace engine::render
