// Inside the interface layer: the texture pages behind GetUiTexture, rectangle packing
// into them, and where each registered sprite landed.
#pragma once

#include <string_view>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"

namespace engine::ui {

// Places rectangles in rows ("shelves") on a page, each a gap apart from the others and
// from the page's edge, so that filtering never reads a neighbour.
class ShelfPacker {
 public:
  ShelfPacker(int width, int height, int gap);
  // The top-left corner of a free w x h area; false when the page has no room.
  bool Insert(int w, int h, int& x, int& y);
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct Shelf {
    int y, height, nextX;
  };
  int width_, height_, gap_;
  int nextY_;
  std::vector<Shelf> shelves_;
};

// A new page of zeroed pixels; returns its id (ids never change or get reused).
int CreateUiTexture(int width, int height, int channels);
UiTexture* MutableUiTexture(int id);
// Frees a page's pixels (its id stays taken; it reads as an empty page from then on).
void ReleaseUiTexture(int id);

inline constexpr int kWhitePage = 0;
// Texel centre of the white block on page 0, for plain colour quads.
struct WhiteUv {
  float u, v;
};
WhiteUv WhiteTexel();

struct PackedSprite {
  const Sprite* sprite = nullptr;
  int texture = -1;
  int x = 0, y = 0;  // top-left texel on the page
};
const PackedSprite* FindPackedSprite(std::string_view name);

}  // namespace engine::ui
