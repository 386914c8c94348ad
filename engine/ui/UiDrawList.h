// The interface as flat screen quads, built on the CPU each frame for the renderer to draw
// in order (painter's order: later quads on top), with the texture pages they sample.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/ui/Text.h"

namespace engine {

class World;

// One textured, tinted rectangle. Positions are screen pixels with the origin at the
// bottom left; (u0, v0) belongs to (x0, y0) and (u1, v1) to (x1, y1), with v = 0 at the top
// row of the texture page (row 0 of `UiTexture::pixels`).
struct UiQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  Color color;
  int texture = 0;  // a UiTexture id; page 0 is RGBA and its texel (0, 0) is opaque white
};

struct UiDrawList {
  std::vector<UiQuad> quads;
};

// Page channels: 4 = RGBA sprites (straight alpha; output = texel * color);
// 1 = glyph coverage (output = color with alpha * coverage).
struct UiTexture {
  int width = 0, height = 0;
  int channels = 4;
  std::vector<uint8_t> pixels;  // width * height * channels bytes, row 0 at the top
  uint32_t version = 0;         // grows whenever the pixels change: re-upload when it differs
};

// Texture pages by id, 0 .. UiTextureCount() - 1; null for an unknown id. The pointer stays
// valid until the next call that may add pages (building a draw list or text quads).
const UiTexture* GetUiTexture(int id);
int UiTextureCount();

// Clears `out` (keeping its capacity) and fills it with the quads of every active canvas in
// `sortingOrder` (lowest first; ties in hierarchy order) and its active Images and Texts in
// hierarchy order, parents before children.
void BuildUiDrawList(World& world, Vec2 screenSize, UiDrawList& out);

// The directions an outline is drawn in: a copy of the text is laid this far (times the
// outline's width) from it in each, under the text itself.
inline constexpr Vec2 kOutlineRing[] = {{1, 0},  {0.7071f, 0.7071f},   {0, 1},  {-0.7071f, 0.7071f},
                                        {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};

// Sets the texture and texture coordinates of `q` to those of the sprite `name`; false
// (logged once per name) when there is no such sprite.
bool SpriteQuad(std::string_view name, UiQuad& q);

// Horizontal alignment values for BuildTextQuads: 0 left, 1 centre, 2 right of the origin.
inline constexpr int kTextAlignLeft = 0;
inline constexpr int kTextAlignCenter = 1;
inline constexpr int kTextAlignRight = 2;

// Appends glyph quads for `utf8` in a local 2D space for 3D text: pixels, y up, the origin
// at the anchor point: horizontally per `alignment`, vertically the middle of the block of
// lines. The renderer maps the space into the world. Does nothing (logged once) without a
// font.
void BuildTextQuads(std::string_view utf8, float pixelSize, Color color, int alignment, std::vector<UiQuad>& out);

}  // namespace engine
