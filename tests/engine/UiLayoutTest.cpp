/*
 * Checks how a canvas turns the screen size into a scale factor and how rectangles become screen
 * pixels from anchors, pivots, offsets and sizes. Layout values are in canvas units, and the
 * results are multiplied by the scale factor. Tests change the world's screen size and read the
 * rectangles again at once, with no frame in between, so layout must follow the current size. The
 * expected numbers assume a reference resolution of 540 x 960 with y growing upwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

using namespace engine;

namespace {

// The screen is the world's: each test sets world.input().screenSize.
class UiLayout : public ::testing::Test {
 protected:
  World world;
};

void ExpectRect(const RectTransform::Rect& r, float x, float y, float w, float h, const char* what) {
  EXPECT_FLOAT_EQ(r.x, x) << what;
  EXPECT_FLOAT_EQ(r.y, y) << what;
  EXPECT_FLOAT_EQ(r.width, w) << what;
  EXPECT_FLOAT_EQ(r.height, h) << what;
}

// The scale comes from two ratios, screen width over 540 and screen height over 960. For 1080 x
// 960 these are 2 and 1: match 0 takes the width, match 1 the height, and 0.5 blends them in log
// space to the square root of 2. Expand takes the smaller ratio and Shrink the larger, so 1280 x
// 720 gives 720 / 960 = 0.75 or 1280 / 540. A zero width falls back to 1.
TEST_F(UiLayout, ScaleFactorFollowsTheMatchMode) {
  struct Case {
    Vec2 screen;
    float match;
    ScreenMatchMode mode;
    float expected;
  };
  const Vec2 ref{540, 960};
  const Case cases[] = {
      {{540, 960}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 1},
      {{1080, 1920}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 2},
      {{1080, 960}, 0, ScreenMatchMode::MatchWidthOrHeight, 2},
      {{1080, 960}, 1, ScreenMatchMode::MatchWidthOrHeight, 1},
      {{1080, 960}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, std::sqrt(2.0f)},
      // In log space half as wide and twice as tall cancel out.
      {{270, 1920}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 1},
      {{1080, 960}, 7, ScreenMatchMode::MatchWidthOrHeight, 1},  // match clamps to 1
      {{1280, 720}, 0.5f, ScreenMatchMode::Expand, 0.75f},
      {{1280, 720}, 0.5f, ScreenMatchMode::Shrink, 1280.0f / 540},
      {{1080, 2400}, 0.5f, ScreenMatchMode::Expand, 2},
      {{0, 960}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 1},  // a minimised window
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, ref, c.match, c.mode), c.expected, 1e-5f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match << " mode " << static_cast<int>(c.mode);

  auto* canvas = world.CreateObject("Canvas")->AddComponent<Canvas>();
  // Matching width alone gives 1080 / 540 = 2; the height ratio of 2.5 must not count.
  canvas->matchWidthOrHeight = 0;
  world.input().screenSize = {1080, 2400};
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
}

// Two screens: the reference one (scale 1) and a taller phone matched by width (scale 2,
// 1200 canvas units high), so stretched rectangles differ from a plain doubling.
TEST_F(UiLayout, ScreenRectsOfAnchorsPivotsAndSizes) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    RectTransform::Rect onReference, onTallPhone;
  };
  // In the last case the anchors span 108..324, and the size delta of 20 widens that 216 to 236.
  // Pivot x = 1 measures the position from the right anchor: 324 + 10 = 334 is the right edge, so
  // the left is 334 - 236 = 98. On the tall phone the y anchor is 0.4 * 1200 = 480; less half the
  // height that is 465, or 930 pixels.
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {220, 455, 100, 50},
       {440, 1150, 200, 100}},
      {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {80, 80}, {450, 860, 80, 80}, {900, 2200, 160, 160}},
      {"stretched, inset",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -100},
       {20, 50, 500, 860},
       {40, 100, 1000, 2200}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-20, 60}, {10, 30, 520, 60}, {20, 60, 1040, 120}},
      {"pivot at its corner",
       {0.25f, 0.75f},
       {0.25f, 0.75f},
       {0, 0},
       {5, -5},
       {40, 20},
       {140, 715, 40, 20},
       {280, 1790, 80, 40}},
      {"span with pivot right",
       {0.2f, 0.4f},
       {0.6f, 0.4f},
       {1, 0.5f},
       {10, 0},
       {20, 30},
       {98, 369, 236, 30},
       {196, 930, 472, 60}},
  };
  GameObject* root = world.CreateObject("Canvas");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->matchWidthOrHeight = 0;
  for (const Case& c : cases) {
    auto* rt = root->CreateChild(c.what)->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.size;
    // The same rectangle is measured on both screens, which shows that no result from the first
    // size is kept for the second.
    world.input().screenSize = {540, 960};
    const auto& a = c.onReference;
    ExpectRect(rt->ScreenRect(), a.x, a.y, a.width, a.height, c.what);
    world.input().screenSize = {1080, 2400};
    const auto& b = c.onTallPhone;
    ExpectRect(rt->ScreenRect(), b.x, b.y, b.width, b.height, c.what);
  }
}

TEST_F(UiLayout, ChildrenLayOutInTheNearestRectangleAbove) {
  GameObject* root = world.CreateObject("Canvas");
  root->AddComponent<Canvas>()->matchWidthOrHeight = 0;
  GameObject* panel = root->CreateChild("Panel");
  auto* panelRect = panel->AddComponent<RectTransform>();
  panelRect->Stretch(20);
  // This must follow Stretch, which sets both axes. A size delta of -100 about a centred pivot
  // takes 50 from each end.
  panelRect->sizeDelta.y = -100;  // 20 in from the sides, 50 from top and bottom
  // An object without a rectangle passes its parent's on unchanged.
  GameObject* group = panel->CreateChild("Group");
  auto* corner = group->CreateChild("Corner")->AddComponent<RectTransform>();
  // The anchor is the parent's top left and serves as the pivot too. On the reference screen the
  // panel's corner is (20, 910), so the top left lands at (30, 900) and the bottom at 850.
  corner->Place({0, 1}, {10, -10}, {50, 50});

  world.input().screenSize = {540, 960};
  ExpectRect(corner->ScreenRect(), 30, 850, 50, 50, "reference");
  world.input().screenSize = {1080, 2400};
  ExpectRect(corner->ScreenRect(), 60, 2180, 100, 100, "tall phone");
  // Sizes here are in canvas units, 540 - 40 and 1200 - 100, and not the doubled pixel values that
  // ScreenRect gives.
  EXPECT_FLOAT_EQ(panelRect->rectSize().x, 500);
  EXPECT_FLOAT_EQ(panelRect->rectSize().y, 1100);

  // The corners of an overlay canvas's rectangle are screen pixels, starting bottom left
  // and going clockwise.
  auto c = corner->GetWorldCorners();
  const float expected[4][2] = {{60, 2180}, {60, 2280}, {160, 2280}, {160, 2180}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(c[i].x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(c[i].y, expected[i][1]) << i;
    EXPECT_FLOAT_EQ(c[i].z, 0) << i;
  }
}

TEST_F(UiLayout, ACanvasCoversTheScreenWhateverItsOwnRectangleSays) {
  GameObject* root = world.CreateObject("Canvas");
  root->AddComponent<Canvas>();
  auto* own = root->AddComponent<RectTransform>();
  // These values would give a small box near the bottom left. On an object with a Canvas they are
  // overridden: the rectangle is the full screen, and its size in units is the pixels divided by
  // the scale of 2.
  own->Place({0, 0}, {33, 44}, {10, 10});
  world.input().screenSize = {1080, 1920};
  ExpectRect(own->ScreenRect(), 0, 0, 1080, 1920, "canvas");
  EXPECT_FLOAT_EQ(own->rectSize().x, 540);
  EXPECT_FLOAT_EQ(own->rectSize().y, 960);
}

}  // namespace
