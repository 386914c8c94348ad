// Mip levels made on the CPU: sizes down to 1x1 and averages that round to nearest.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MipChain.h"

namespace {

using engine::render::BuildMipChain;
using engine::render::MipLevel;

TEST(RenderMipChain, HalvesEachSideDownToOneTexel) {
  struct Case {
    int w, h;
    std::vector<std::pair<int, int>> sizes;
  };
  const Case cases[] = {
      {4, 4, {{2, 2}, {1, 1}}},
      {8, 2, {{4, 1}, {2, 1}, {1, 1}}},
      {1, 4, {{1, 2}, {1, 1}}},
      {1, 1, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> px(static_cast<size_t>(c.w * c.h * 4), 7);
    std::vector<MipLevel> levels;
    BuildMipChain(c.w, c.h, px, levels);
    ASSERT_EQ(levels.size(), c.sizes.size()) << c.w << "x" << c.h;
    for (size_t i = 0; i < levels.size(); ++i) {
      EXPECT_EQ(levels[i].width, c.sizes[i].first);
      EXPECT_EQ(levels[i].height, c.sizes[i].second);
      EXPECT_EQ(levels[i].rgba, std::vector<uint8_t>(levels[i].rgba.size(), 7));  // flat stays flat
    }
  }
}

TEST(RenderMipChain, AveragesEachChannelOfTheCoveredTexels) {
  // 2x2: one channel at a time so a mixed-up channel or texel shows.
  const std::vector<uint8_t> px = {0, 10, 255, 1, 1, 20, 255, 2,  //
                                   2, 30, 0,   3, 4, 41, 0,   4};
  std::vector<MipLevel> levels;
  BuildMipChain(2, 2, px, levels);
  ASSERT_EQ(levels.size(), 1u);
  EXPECT_EQ(levels[0].rgba, (std::vector<uint8_t>{2, 25, 128, 3}));  // 7/4, 101/4, 510/4, 10/4 rounded

  // A wrong size is refused, not read past its end.
  BuildMipChain(4, 4, px, levels);
  EXPECT_TRUE(levels.empty());
}

}  // namespace
