/*
 * Checks how a decoded picture becomes a sprite: both sides are halved together until they fit a
 * limit, and pixelsPerUnit shrinks by the same factor. The cases cover the resulting sizes, the
 * averaging of colours by alpha, and the match between the largest fitted side and what sprite
 * registration accepts.
 */
#include "engine/net/PictureSprite.h"

#include <gtest/gtest.h>

using engine::DecodedImage;
using engine::MakePictureSprite;

namespace {

DecodedImage Filled(int w, int h, uint32_t rgba) {
  DecodedImage d;
  d.width = w;
  d.height = h;
  d.rgba.assign(static_cast<size_t>(w) * h, rgba);
  return d;
}

TEST(PictureSprite, APictureTooLargeForAPageIsHalvedUntilItFitsAndKeepsItsCanvasSize) {
  struct Case {
    int width, height;
    int wantWidth, wantHeight;
    float pixelsPerUnit;
  };
  // Halving rounds odd sides up: 4096 x 100 becomes 2048 x 50, 1024 x 25, then 512 x 13, three
  // halvings and so a scale of 1/8. A side of 1022 is kept, while 1023 is halved.
  const Case cases[] = {
      {4, 3, 4, 3, 1},
      {1022, 1022, 1022, 1022, 1},
      {1023, 10, 512, 5, 0.5f},
      {1280, 720, 640, 360, 0.5f},
      {4096, 100, 512, 13, 0.125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const engine::Sprite s = MakePictureSprite("ad", Filled(c.width, c.height, 0x336699FF));
    EXPECT_EQ(s.name, "ad");
    EXPECT_EQ(s.width, c.wantWidth);
    EXPECT_EQ(s.height, c.wantHeight);
    EXPECT_FLOAT_EQ(s.pixelsPerUnit, c.pixelsPerUnit);
    ASSERT_EQ(s.rgba.size(), static_cast<size_t>(s.width) * s.height);
    EXPECT_EQ(s.rgba.front(), 0x336699FFu);
    EXPECT_EQ(s.rgba.back(), 0x336699FFu);
  }
}

TEST(PictureSprite, HalvingAveragesByAlphaSoClearPixelsLeaveNoDarkEdge) {
  DecodedImage d;
  d.width = 3;
  d.height = 1;
  // An opaque red pixel beside a clear black one, and an odd last column.
  d.rgba = {0xFF0000FF, 0x00000000, 0x00FF00FF};
  // A limit of 2 forces one halving. Alpha averages to 255 / 2, rounded up to 0x80, while red is
  // weighted by alpha, so the clear pixel adds nothing and red stays 255.
  const engine::Sprite s = MakePictureSprite("edge", d, 2);
  ASSERT_EQ(s.width, 2);
  ASSERT_EQ(s.height, 1);
  EXPECT_EQ(s.rgba[0], 0xFF000080u) << "red at half cover, not dark red";
  EXPECT_EQ(s.rgba[1], 0x00FF00FFu) << "the odd column keeps its own pixel";
}

// The side the pictures are fitted to is the largest the interface's atlas takes.
TEST(PictureSprite, TheLargestFittedSideIsTheLargestTheAtlasTakes) {
  const int side = engine::kMaxPictureSpriteSide;
  engine::RegisterSprite(MakePictureSprite("largest picture", Filled(side, side, 0xFFFFFFFF)));
  EXPECT_NE(engine::FindSprite("largest picture"), nullptr);
  // The explicit limit of side + 1 prevents halving, so the sprite reaches registration one pixel
  // too wide and must not be found afterwards.
  engine::Sprite over = MakePictureSprite("over the largest", Filled(side + 1, 1, 0xFFFFFFFF), side + 1);
  engine::RegisterSprite(std::move(over));
  EXPECT_EQ(engine::FindSprite("over the largest"), nullptr);
}

}  // namespace
