/*
 * Checks how UI objects become textured quads, from the cutting of one sprite to the list for a
 * whole screen. BuildUiDrawList goes through the active canvases by sorting order and their
 * objects in hierarchy order, looks up each image's sprite on a texture page and appends one quad,
 * or several if the sprite has borders. Screen y grows upwards while texture v grows downwards, so
 * v0 at a quad's bottom is larger than v1 at its top. Sprites, pages and the log belong to the
 * process, not to a World, so sprite names carry a test prefix and tests that count errors clear
 * the log first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiLayout.h"

using namespace engine;

namespace {

constexpr Vec2 kScreen{540, 960};

// The RGBA bytes of a page at a texture coordinate.
std::array<int, 4> Texel(int texture, float u, float v) {
  const UiTexture& t = *GetUiTexture(texture);
  // Both u and v must be at least 0 and below 1; at 1 the texel would lie outside the page. Row 0
  // is the top of the picture.
  int x = static_cast<int>(std::floor(u * t.width)), y = static_cast<int>(std::floor(v * t.height));
  // Four bytes are read from here, so the page must have four channels.
  const uint8_t* p = &t.pixels[(static_cast<size_t>(y) * t.width + x) * t.channels];
  return {p[0], p[1], p[2], p[3]};
}

// The object is anchored at its parent's centre, so pos is an offset from there. With the defaults
// it covers 5 pixels to each side.
GameObject* Plain(GameObject* parent, const char* name, Color c, Vec2 pos = {}, Vec2 size = {10, 10}) {
  GameObject* o = parent->CreateChild(name);
  o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, pos, size);
  o->AddComponent<Image>()->color = c;
  return o;
}

size_t LinesContaining(std::string_view part) {
  size_t n = 0;
  // Starts from the first line kept in the log, so lines of earlier tests count too unless the log
  // was cleared.
  GlobalLog().ForEachSince(0, [&](const LogLine& l) { n += l.text.find(part) != std::string::npos; });
  return n;
}

float Area(const std::vector<UiQuad>& qs) {
  float a = 0;
  for (const UiQuad& q : qs) a += (q.x1 - q.x0) * (q.y1 - q.y0);
  return a;
}

TEST(UiNineSlice, CornersKeepTheirSizeAndThePiecesTileTheRectangle) {
  struct Case {
    const char* what;
    RectTransform::Rect dest;
    std::array<int, 4> border;  // texels: left, bottom, right, top
    size_t quads;
    std::array<float, 4> xs, ys;  // expected column and row edges on screen
  };
  // A 64 x 32 sprite drawn at 2 screen pixels per texel.
  const Case cases[] = {
      {"all borders", {10, 20, 200, 100}, {8, 4, 16, 12}, 9, {10, 26, 178, 210}, {20, 28, 96, 120}},
      // Too narrow for 16 + 32 pixels of border: both shrink by half, no middle column.
      {"narrower than its borders", {0, 0, 24, 100}, {8, 4, 16, 12}, 6, {0, 8, 8, 24}, {0, 8, 76, 100}},
      {"no borders", {5, 5, 50, 40}, {0, 0, 0, 0}, 1, {5, 5, 55, 55}, {5, 5, 45, 45}},
      // A pill: fixed ends, height stretched as a whole.
      {"left and right only", {0, 0, 300, 70}, {20, 0, 20, 0}, 3, {0, 40, 260, 300}, {0, 0, 70, 70}},
  };
  const ui::SpriteUv uv{0.25f, 0.5f, 0.75f, 0.25f};  // bottom-left, top-right on a page
  for (const Case& c : cases) {
    std::vector<UiQuad> out;
    ui::AppendSlicedQuads(c.dest, uv, 64, 32, c.border, 2, Color{1, 0, 0, 1}, 3, out);
    ASSERT_EQ(out.size(), c.quads) << c.what;
    // The area alone would miss a gap made up for by an overlap; the edge checks below pin each
    // quad to the expected grid.
    EXPECT_FLOAT_EQ(Area(out), c.dest.width * c.dest.height) << c.what;
    for (const UiQuad& q : out) {
      EXPECT_EQ(q.texture, 3);
      EXPECT_FLOAT_EQ(q.color.r, 1);
      // Plain equality works because these edges are small whole numbers, which a float holds
      // exactly.
      EXPECT_TRUE(q.x0 == c.xs[0] || q.x0 == c.xs[1] || q.x0 == c.xs[2]) << c.what << " x0 " << q.x0;
      EXPECT_TRUE(q.x1 == c.xs[1] || q.x1 == c.xs[2] || q.x1 == c.xs[3]) << c.what << " x1 " << q.x1;
      EXPECT_TRUE(q.y0 == c.ys[0] || q.y0 == c.ys[1] || q.y0 == c.ys[2]) << c.what << " y0 " << q.y0;
      EXPECT_TRUE(q.y1 == c.ys[1] || q.y1 == c.ys[2] || q.y1 == c.ys[3]) << c.what << " y1 " << q.y1;
    }
  }
}

TEST(UiNineSlice, TextureCoordinatesCutTheSpriteAtItsBorders) {
  std::vector<UiQuad> out;
  ui::AppendSlicedQuads({10, 20, 200, 100}, {0.25f, 0.5f, 0.75f, 0.25f}, 64, 32, {8, 4, 16, 12}, 2, {}, 0, out);
  // The checks below rely on the order of the pieces: the bottom-left one comes first and the
  // top-right one last.
  ASSERT_EQ(out.size(), 9u);
  // Bottom-left corner: the sprite's first 8 columns and its bottom 4 rows.
  const UiQuad& bl = out.front();
  EXPECT_FLOAT_EQ(bl.u0, 0.25f);
  // The sprite spans 0.5 of the page's width for 64 texels, so 8 texels are 0.0625 and the cut is
  // at 0.3125. The drawing scale of 2 changes the size on screen but not the cut.
  EXPECT_FLOAT_EQ(bl.u1, 0.25f + 0.5f * 8 / 64);
  EXPECT_FLOAT_EQ(bl.v0, 0.5f);
  EXPECT_FLOAT_EQ(bl.v1, 0.5f - 0.25f * 4 / 32);
  // Top-right corner: the last 16 columns and the top 12 rows.
  const UiQuad& tr = out.back();
  EXPECT_FLOAT_EQ(tr.x1 - tr.x0, 32);
  EXPECT_FLOAT_EQ(tr.y1 - tr.y0, 24);
  EXPECT_FLOAT_EQ(tr.u0, 0.75f - 0.5f * 16 / 64);
  EXPECT_FLOAT_EQ(tr.u1, 0.75f);
  EXPECT_FLOAT_EQ(tr.v0, 0.25f + 0.25f * 12 / 32);
  EXPECT_FLOAT_EQ(tr.v1, 0.25f);
}

TEST(UiDrawList, CanvasesBySortingOrderThenObjectsInHierarchyOrder) {
  World world;
  GameObject* front = world.CreateObject("Front");
  // Front is created first but sorts later, so creation order alone would give the wrong result.
  front->AddComponent<Canvas>()->sortingOrder = 5;
  Plain(front, "Red", {1, 0, 0, 1});
  GameObject* back = world.CreateObject("Back");
  back->AddComponent<Canvas>()->sortingOrder = -1;
  GameObject* green = Plain(back, "Green", {0, 1, 0, 1});
  Plain(green, "Blue", {0, 0, 1, 1});  // a child draws over its parent
  Plain(back, "Hidden", {1, 1, 0, 1})->SetActive(false);
  // Fully transparent, so it should add no quad at all.
  Plain(back, "Clear", {1, 1, 1, 0});
  Plain(back, "Grey", {0.5f, 0.5f, 0.5f, 1});
  GameObject* off = world.CreateObject("Off");
  // The lowest order of all: if an inactive canvas were drawn, purple would lead the list.
  off->AddComponent<Canvas>()->sortingOrder = -10;
  Plain(off, "Purple", {1, 0, 1, 1});
  off->SetActive(false);
  GameObject* tie = world.CreateObject("Tie");
  tie->AddComponent<Canvas>()->sortingOrder = 5;  // same order as Front: after it
  Plain(tie, "White", {1, 1, 1, 1});

  UiDrawList list;
  BuildUiDrawList(world, kScreen, list);
  std::vector<std::array<float, 3>> colours;
  for (const UiQuad& q : list.quads) colours.push_back({q.color.r, q.color.g, q.color.b});
  // Back's green, its child blue, then grey; after that red and white from the two canvases of
  // order 5.
  const std::vector<std::array<float, 3>> expected{{0, 1, 0}, {0, 0, 1}, {0.5f, 0.5f, 0.5f}, {1, 0, 0}, {1, 1, 1}};
  EXPECT_EQ(colours, expected);

  // Plain rectangles sample the white texel of page 0.
  const UiQuad& q = list.quads.front();
  EXPECT_EQ(q.texture, 0);
  EXPECT_EQ(Texel(0, q.u0, q.v0), (std::array<int, 4>{255, 255, 255, 255}));
  // The screen's centre is (270, 480) and the object is 10 wide and high, so its left edge is at
  // 265 and its top at 485.
  EXPECT_FLOAT_EQ(q.x0, 265);
  EXPECT_FLOAT_EQ(q.y1, 485);

  // The next frame refills the same storage.
  const UiQuad* storage = list.quads.data();
  BuildUiDrawList(world, kScreen, list);
  EXPECT_EQ(list.quads.size(), expected.size());
  // The same address shows that the list was emptied and refilled without a new allocation.
  EXPECT_EQ(list.quads.data(), storage);
}

TEST(UiDrawList, ASpriteIsPackedUprightAndSlicedByItsBorders) {
  // Four columns, two rows: the top-left texel red, the bottom-right blue.
  Sprite s;
  s.name = "UiDrawListTest.Grid";
  s.width = 4;
  s.height = 2;
  s.rgba = {PackRgba(255, 0, 0, 255), PackRgba(0, 255, 0, 255), PackRgba(0, 255, 0, 255), PackRgba(0, 255, 0, 255),
            PackRgba(0, 255, 0, 255), PackRgba(0, 255, 0, 255), PackRgba(0, 255, 0, 255), PackRgba(0, 0, 255, 255)};
  RegisterSprite(s);
  ASSERT_NE(FindSprite(s.name), nullptr);

  World world;
  GameObject* root = world.CreateObject("Canvas");
  root->AddComponent<Canvas>();
  // Drawn at ten times its size in texels, which must not affect the texture coordinates checked
  // below.
  GameObject* o = Plain(root, "Sprite", {1, 1, 1, 1}, {}, {40, 20});
  o->GetComponent<Image>()->sprite = s.name;
  UiDrawList list;
  BuildUiDrawList(world, kScreen, list);
  ASSERT_EQ(list.quads.size(), 1u);
  // A copy, because the second build refills the list and these coordinates are compared
  // afterwards.
  const UiQuad q = list.quads[0];
  const UiTexture& page = *GetUiTexture(q.texture);
  ASSERT_EQ(page.channels, 4);
  float du = 0.5f / page.width, dv = 0.5f / page.height;  // half a texel, to the centres
  // (u0, v1) is the quad's top-left, which shows the sprite's first row.
  EXPECT_EQ(Texel(q.texture, q.u0 + du, q.v1 + dv), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(Texel(q.texture, q.u1 - du, q.v0 - dv), (std::array<int, 4>{0, 0, 255, 255}));
  // The coordinates span exactly the sprite's own 4 by 2 texels, with nothing of its surroundings
  // on the page.
  EXPECT_FLOAT_EQ((q.u1 - q.u0) * page.width, 4);
  EXPECT_FLOAT_EQ((q.v0 - q.v1) * page.height, 2);

  // The same sprite again, with new pixels and borders, keeps its place on the page.
  uint32_t version = page.version;
  // The first texel is the top-left one, so the new colour has to appear at the corner that was
  // red.
  s.rgba[0] = PackRgba(9, 9, 9, 255);
  s.border = {1, 0, 1, 0};
  RegisterSprite(s);
  EXPECT_GT(GetUiTexture(q.texture)->version, version);
  BuildUiDrawList(world, kScreen, list);
  // One texel of border on the left and right makes three columns in a single row. The left one
  // comes first, so it starts at the u of the former whole quad.
  ASSERT_EQ(list.quads.size(), 3u);
  EXPECT_FLOAT_EQ(list.quads[0].u0, q.u0);
  EXPECT_EQ(Texel(q.texture, q.u0 + du, q.v1 + dv), (std::array<int, 4>{9, 9, 9, 255}));
}

TEST(UiDrawList, AMissingSpriteIsAPlainRectangleLoggedOnce) {
  GlobalLog().Clear();
  World world;
  GameObject* root = world.CreateObject("Canvas");
  root->AddComponent<Canvas>();
  Plain(root, "Broken", {0.2f, 0.4f, 0.6f, 1})->GetComponent<Image>()->sprite = "UiDrawListTest.NoSuchSprite";
  UiDrawList list;
  BuildUiDrawList(world, kScreen, list);
  // The second build must not log the missing name again, or a broken sprite would add a line
  // every frame.
  BuildUiDrawList(world, kScreen, list);
  ASSERT_EQ(list.quads.size(), 1u);
  EXPECT_EQ(list.quads[0].texture, 0);
  EXPECT_FLOAT_EQ(list.quads[0].color.b, 0.6f);
  EXPECT_EQ(LinesContaining("no sprite named 'UiDrawListTest.NoSuchSprite'"), 1u);
  EXPECT_EQ(GlobalLog().ErrorCount(), 1u);
}

TEST(UiDrawList, BadSpritesAreRefusedWithALoggedError) {
  GlobalLog().Clear();
  Sprite wrongCount;
  wrongCount.name = "UiDrawListTest.WrongCount";
  // Two by two needs four texels, but only three are given.
  wrongCount.width = wrongCount.height = 2;
  wrongCount.rgba = {0, 0, 0};
  RegisterSprite(wrongCount);
  Sprite huge;
  huge.name = "UiDrawListTest.Huge";
  huge.width = 5000;
  huge.height = 1;
  // The texel count fits the size here, so the width is the only reason to refuse it.
  huge.rgba.assign(5000, 0);
  RegisterSprite(huge);
  EXPECT_EQ(FindSprite(wrongCount.name), nullptr);
  EXPECT_EQ(FindSprite(huge.name), nullptr);
  EXPECT_EQ(GlobalLog().ErrorCount(), 2u);
}

TEST(UiDrawList, ButtonsShowTheirStateSprite) {
  World world;
  GameObject* root = world.CreateObject("Canvas");
  root->AddComponent<Canvas>();
  GameObject* o = Plain(root, "Button", {1, 1, 1, 1});
  auto* b = o->AddComponent<Button>();
  b->SetSprites("N", "H", "P", "D");
  auto* image = o->GetComponent<Image>();
  struct Case {
    bool interactable, hovered, held;
    Button::State state;
    const char* sprite;
  };
  // Being disabled wins over the pointer, and holding counts as pressed only while the pointer is
  // over the button: held without hover stays Normal.
  const Case cases[] = {
      {true, false, false, Button::State::Normal, "N"},  {true, true, false, Button::State::Highlighted, "H"},
      {true, true, true, Button::State::Pressed, "P"},   {true, false, true, Button::State::Normal, "N"},
      {false, true, true, Button::State::Disabled, "D"}, {false, false, false, Button::State::Disabled, "D"},
  };
  for (const Case& c : cases) {
    // Set before the pointer state, because that call works out the state and puts its sprite on
    // the image.
    b->interactable = c.interactable;
    b->SetPointerState(c.hovered, c.held);
    EXPECT_EQ(b->state(), c.state);
    EXPECT_EQ(image->sprite, c.sprite);
  }
  // A change of `interactable` alone shows in the next drawn frame.
  b->SetPointerState(false, false);
  b->interactable = false;
  UiDrawList list;
  BuildUiDrawList(world, kScreen, list);
  EXPECT_EQ(image->sprite, "D");
  // A state without its own sprite shows the normal one.
  b->disabledSprite.clear();
  b->RefreshGraphic();
  EXPECT_EQ(image->sprite, "N");
}

}  // namespace
