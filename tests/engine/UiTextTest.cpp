/*
 * Checks text from bytes to quads: UTF-8 is decoded into code points, an atlas turns each code
 * point and size into a glyph packed on a texture page, and layout places those glyphs as quads
 * for the scene or for interface canvases. Tests that need real glyphs use a fixture that skips
 * them when the default font is absent; the decoding and missing-font tests run without it. The
 * error log is global, so a test that counts errors clears it first. Positions are checked with
 * tolerances where they depend on the shape of the font's ink.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;

namespace {

std::u32string Decode(std::string_view s) {
  std::u32string out;
  // The loop has no increment of its own: DecodeUtf8 takes i by reference and moves it past the
  // bytes it consumed.
  for (size_t i = 0; i < s.size();) {
    size_t before = i;
    out.push_back(DecodeUtf8(s, i));
    if (i <= before) ADD_FAILURE() << "no progress at byte " << before;
  }
  return out;
}

// A broken sequence gives one replacement for the longest prefix that could still have become
// valid. E4 B8 cut short is such a prefix, so it yields one R. In E0 80 AF the 80 may not follow
// E0, so no prefix forms and each of the three bytes yields its own R. A byte that breaks a
// sequence is decoded afresh, which is why the Chinese character after a lone C3 survives.
TEST(UiUtf8, DecodesAndReplacesEachMalformedSequenceOnce) {
  constexpr char32_t R = kReplacementCharacter;
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string expected;
  };
  // Some literals are split in two because a hex escape takes as many hex digits as follow it:
  // "\x80b" would be read as one escape, not as the byte 80 and the letter b.
  const Case cases[] = {
      {"empty", "", U""},
      {"ASCII", "Run 42!", U"Run 42!"},
      {"two bytes", "caf\xC3\xA9", U"caf\u00E9"},
      {"three bytes, Chinese", "\xE4\xB8\xAD\xE6\x96\x87", U"\u4E2D\u6587"},
      {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"stray continuation",
       "a\x80"
       "b",
       {U'a', R, U'b'}},
      {"invalid lead bytes", "\xFF\xFE", {R, R}},
      {"cut off at the end", "ab\xE4\xB8", {U'a', U'b', R}},
      {"cut off by ASCII",
       "\xE4\xB8"
       "A",
       {R, U'A'}},
      {"overlong slash", "\xC0\xAF", {R, R}},
      {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
      {"surrogate", "\xED\xA0\x80", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"a lone lead byte then Chinese", "\xC3\xE4\xB8\xAD", {R, U'\u4E2D'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.expected) << c.what;
  size_t past = 3;
  EXPECT_EQ(DecodeUtf8("abc", past), 0u);  // reading past the end is harmless
}

// Skipping in SetUp keeps the test body from running, so the tests below can use the default font
// without checking for it.
class UiFont : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::string(DefaultFontPath())))
      GTEST_SKIP() << "the font " << DefaultFontPath() << " is not installed";
  }
};

struct Box {
  int page, x, y, w, h;
};

TEST_F(UiFont, GlyphsArePackedOnceWithoutOverlapAndPagesGrow) {
  // Pages of 128 pixels are small enough that the text below overflows them, which forces the
  // atlas to open more pages.
  GlyphAtlas atlas(std::string(DefaultFontPath()), 128);
  const GlyphAtlas::Glyph* a = atlas.Get(U'A', 24);
  ASSERT_NE(a, nullptr);
  ASSERT_GE(a->texture, 0);
  // The version is copied before the second request, so an unchanged value shows that a repeated
  // glyph leaves its page untouched.
  uint32_t version = GetUiTexture(a->texture)->version;
  EXPECT_EQ(atlas.Get(U'A', 24), a);
  EXPECT_EQ(GetUiTexture(a->texture)->version, version);  // nothing new to upload
  EXPECT_NE(atlas.Get(U'A', 32), a);                      // another size, another glyph

  std::vector<Box> boxes;
  std::u32string text;
  for (char32_t c = 33; c < 127; ++c) text.push_back(c);
  text += U"\u4E2D\u6587\u8DD1\u9177\u91D1\u5E01";
  for (char32_t c : text) {
    for (int size : {24, 48}) {
      const GlyphAtlas::Glyph* g = atlas.Get(c, size);
      ASSERT_NE(g, nullptr);
      // A negative texture marks a glyph with nothing to draw, so it has no place on a page to
      // compare.
      if (g->texture < 0) continue;
      boxes.push_back({g->texture, g->x, g->y, g->width, g->height});
    }
  }
  EXPECT_GT(atlas.pages().size(), 2u);
  // 94 ASCII characters and 6 Chinese ones at two sizes make 200 glyphs, and the 'A' at size 32
  // makes 201. The 'A' at size 24 requested at the start is the same entry as in the loop and adds
  // nothing.
  EXPECT_EQ(atlas.glyphCount(), text.size() * 2 + 1);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& p = boxes[i];
    const UiTexture& page = *GetUiTexture(p.page);
    ASSERT_EQ(page.channels, 1);
    EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.w <= page.width && p.y + p.h <= page.height) << i;
    // Counts covered pixels, one byte each. A box with none would mean the glyph's bitmap never
    // reached the page at the recorded place.
    int ink = 0;
    for (int r = 0; r < p.h; ++r)
      for (int c = 0; c < p.w; ++c) ink += page.pixels[static_cast<size_t>(p.y + r) * page.width + p.x + c] > 0;
    EXPECT_GT(ink, 0) << "glyph " << i << " has no coverage on its page";
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& q = boxes[j];
      if (p.page != q.page) continue;
      // Boxes are half-open, so sharing an edge is allowed: one at x 0 with width 10 and one at x
      // 10 are apart.
      bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
      EXPECT_TRUE(apart) << "glyphs " << i << " and " << j << " overlap";
    }
  }
}

TEST_F(UiFont, ACodePointTheFontLacksStillTakesRoom) {
  GlyphAtlas atlas;
  const GlyphAtlas::Glyph* g = atlas.Get(0x10FFFD, 32);  // private use: no font draws it
  ASSERT_NE(g, nullptr);
  EXPECT_GT(g->advance, 0);
  const GlyphAtlas::Glyph* space = atlas.Get(U' ', 32);
  EXPECT_EQ(space->texture, -1);
  EXPECT_GT(space->advance, 0);
}

TEST_F(UiFont, AGlyphLargerThanAPageIsLoggedNotDrawn) {
  GlobalLog().Clear();
  GlyphAtlas atlas(std::string(DefaultFontPath()), 16);
  // The glyph is still returned with its advance, so layout can leave room for it; null is what an
  // atlas without a font gives.
  const GlyphAtlas::Glyph* g = atlas.Get(U'W', 128);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->texture, -1);
  EXPECT_GT(g->advance, 0);
  // A second oversized glyph adds no second error, so the count stays at 1.
  atlas.Get(U'M', 128);
  EXPECT_EQ(GlobalLog().ErrorCount(), 1u);
}

TEST(UiFontMissing, IsLoggedOnceAndDrawsNothing) {
  GlobalLog().Clear();
  GlyphAtlas atlas("/nonexistent/brisko-font.ttf");
  EXPECT_FALSE(atlas.Ready());
  EXPECT_EQ(atlas.Get(U'A', 32), nullptr);
  std::vector<UiQuad> out;
  // Drawing and measuring both go through the failed atlas again, yet the count below is still one
  // error.
  AppendTextQuads(atlas, "Hello", 32, {}, TextAnchor::MiddleCenter, {0, 0, 100, 100}, 1, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(MeasureText(atlas, "Hello", 32).x, 0);
  EXPECT_EQ(GlobalLog().ErrorCount(), 1u);
  EXPECT_NE(GlobalLog().Back().text.find("/nonexistent/brisko-font.ttf"), std::string::npos);

  // A Text naming that font is skipped; the frame goes on.
  World world;
  GameObject* root = world.CreateObject("Canvas");
  root->AddComponent<Canvas>();
  auto* t = root->CreateChild("Label")->AddComponent<Text>();
  t->text = "Hello";
  t->font = "/nonexistent/other-font.ttf";
  UiDrawList list;
  BuildUiDrawList(world, {540, 960}, list);
  // The second build shows that the failure is not logged on every frame: one error from the atlas
  // above and one for this other path make 2.
  BuildUiDrawList(world, {540, 960}, list);
  EXPECT_TRUE(list.quads.empty());
  EXPECT_EQ(GlobalLog().ErrorCount(), 2u);
}

struct Extent {
  // Starts inside out so that the first quad replaces all four bounds. With no quads it stays that
  // way, with x0 greater than x1.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Extent ExtentOf(const std::vector<UiQuad>& qs, size_t from = 0) {
  Extent e;
  for (size_t i = from; i < qs.size(); ++i) {
    e.x0 = std::min(e.x0, qs[i].x0);
    e.y0 = std::min(e.y0, qs[i].y0);
    e.x1 = std::max(e.x1, qs[i].x1);
    e.y1 = std::max(e.y1, qs[i].y1);
  }
  return e;
}

TEST_F(UiFont, TextQuadsForTheSceneSitOnTheAnchorAsAligned) {
  struct Case {
    int alignment;
    float left, right;  // where the ink may start and end, around the origin
  };
  // The measured width gives the expected span for each alignment: with a width of 140, centred
  // text runs from -70 to 70. The ink need not fill that width exactly, hence the tolerance of 8.
  const float width = MeasureText(GlyphAtlasFor({}), "1234", 64).x;
  ASSERT_GT(width, 60);
  const Case cases[] = {
      {kTextAlignLeft, 0, width},
      {kTextAlignCenter, -width / 2, width / 2},
      {kTextAlignRight, -width, 0},
  };
  for (const Case& c : cases) {
    std::vector<UiQuad> out;
    BuildTextQuads("1234", 64, {1, 0.8f, 0, 1}, c.alignment, out);
    ASSERT_EQ(out.size(), 4u);
    Extent e = ExtentOf(out);
    EXPECT_NEAR(e.x0, c.left, 8) << c.alignment;
    EXPECT_NEAR(e.x1, c.right, 8) << c.alignment;
    EXPECT_LT(e.y0, 0) << "the middle of the line is at the anchor";
    EXPECT_GT(e.y1, 0);
    for (const UiQuad& q : out) {
      EXPECT_EQ(GetUiTexture(q.texture)->channels, 1);
      EXPECT_FLOAT_EQ(q.color.g, 0.8f);
      EXPECT_GT(q.v0, q.v1) << "the bottom of a glyph is the later page row";
    }
  }
}

TEST_F(UiFont, LinesBreakAtNewlinesOneLineHeightApart) {
  GlyphAtlas& atlas = GlyphAtlasFor({});
  const float lineHeight = atlas.Metrics(32).lineHeight;
  std::vector<UiQuad> out;
  BuildTextQuads("H\nH\n\nH", 32, {}, kTextAlignLeft, out);
  // Only the three letters make quads; newlines and the empty line make none. Later lines have
  // smaller y, since y grows upwards.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_FLOAT_EQ(out[0].y0 - out[1].y0, lineHeight);
  EXPECT_FLOAT_EQ(out[1].y0 - out[2].y0, 2 * lineHeight);  // an empty line keeps its place
  EXPECT_FLOAT_EQ(out[0].x0, out[2].x0);
  // The block: three line steps and one line from ascender to descender.
  Vec2 size = MeasureText(atlas, "H\nH\n\nH", 32);
  // The descender is negative, so subtracting it adds height. With a line height of 40, an
  // ascender of 30 and a descender of -8, the block is 120 + 30 + 8 = 158 high.
  EXPECT_NEAR(size.y, 3 * lineHeight + atlas.Metrics(32).ascender - atlas.Metrics(32).descender, 1e-3f);

  out.clear();
  BuildTextQuads("\xE4\xB8\xAD\xE6\x96\x87\xFF!", 32, {}, kTextAlignCenter, out);
  EXPECT_EQ(out.size(), 4u);  // two Chinese glyphs, a replacement, '!'
  out.clear();
  // Spaces and newlines move the pen but leave nothing to draw.
  BuildTextQuads("\n \n", 32, {}, kTextAlignCenter, out);
  EXPECT_TRUE(out.empty());
}

TEST_F(UiFont, InterfaceTextAlignsInItsRectangleAndShrinksToFit) {
  World world;
  GameObject* root = world.CreateObject("Canvas");
  root->AddComponent<Canvas>();
  GameObject* o = root->CreateChild("Label");
  o->AddComponent<RectTransform>()->Place({0, 0}, {100, 100}, {300, 200});  // 100..400 x 100..300
  auto* t = o->AddComponent<Text>();
  t->text = "Go";
  t->fontSize = 40;
  struct Case {
    TextAnchor anchor;
    float x, y;  // which edge the ink should hug: -1 low, 0 middle, 1 high
  };
  const Case cases[] = {{TextAnchor::UpperLeft, -1, 1},  {TextAnchor::MiddleCenter, 0, 0},
                        {TextAnchor::LowerRight, 1, -1}, {TextAnchor::UpperRight, 1, 1},
                        {TextAnchor::LowerLeft, -1, -1}, {TextAnchor::MiddleLeft, -1, 0}};
  UiDrawList list;
  for (const Case& c : cases) {
    t->alignment = c.anchor;
    BuildUiDrawList(world, {540, 960}, list);
    // The same list is reused for every case and still holds just two quads, so each build
    // replaces the previous contents.
    ASSERT_EQ(list.quads.size(), 2u);
    Extent e = ExtentOf(list.quads);
    float cx = (e.x0 + e.x1) / 2, cy = (e.y0 + e.y1) / 2;
    float hugX = c.x < 0 ? e.x0 : c.x > 0 ? e.x1 : cx;
    float hugY = c.y < 0 ? e.y0 : c.y > 0 ? e.y1 : cy;
    // 250 and 200 are the rectangle's centre, 150 and 100 its half sizes. UpperLeft (-1, 1)
    // therefore expects the ink near x 100 and y 300.
    EXPECT_NEAR(hugX, 250 + 150 * c.x, 6) << static_cast<int>(c.anchor);
    // The font's room above and below the ink leaves some space at the top and bottom.
    EXPECT_NEAR(hugY, 200 + 100 * c.y, 14) << static_cast<int>(c.anchor);
    EXPECT_TRUE(e.x0 >= 100 && e.x1 <= 400 && e.y0 >= 100 && e.y1 <= 300) << static_cast<int>(c.anchor);
  }

  t->alignment = TextAnchor::MiddleCenter;
  t->text = "A rather long line for a small button";
  BuildUiDrawList(world, {540, 960}, list);
  // Without bestFit the line keeps its font size and runs wider than the 300 unit rectangle, which
  // proves the fit below has something to shrink.
  EXPECT_GT(ExtentOf(list.quads).x1 - ExtentOf(list.quads).x0, 300);
  t->bestFit = true;
  t->minFontSize = 8;
  BuildUiDrawList(world, {540, 960}, list);
  Extent fitted = ExtentOf(list.quads);
  EXPECT_GE(fitted.x0, 99);
  EXPECT_LE(fitted.x1, 401);
  EXPECT_GT(fitted.x1 - fitted.x0, 250) << "shrunk only as far as needed";

  // A shadow is drawn first, under the text, offset in canvas units.
  t->text = "Go";
  t->bestFit = false;
  t->shadowColor = {0, 0, 0, 0.5f};
  t->shadowOffset = {3, -4};
  BuildUiDrawList(world, {1080, 1920}, list);
  // Two shadow quads come before two text quads, so 0 and 2 are the same letter. This screen is
  // twice the size used above, so the offset (3, -4) becomes (6, -8) pixels.
  ASSERT_EQ(list.quads.size(), 4u);
  EXPECT_FLOAT_EQ(list.quads[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(list.quads[2].color.a, 1);
  EXPECT_NEAR(list.quads[0].x0 - list.quads[2].x0, 6, 1);
  EXPECT_NEAR(list.quads[0].y0 - list.quads[2].y0, -8, 1);
}

// An outline rings the text: a copy in every direction of the ring, drawn after the
// shadow and before the text, its width in canvas units and its alpha the text's share.
TEST_F(UiFont, AnOutlineRingsTheTextUnderItAndOverItsShadow) {
  World world;
  GameObject* root = world.CreateObject("Canvas");
  root->AddComponent<Canvas>();
  GameObject* o = root->CreateChild("Label");
  o->AddComponent<RectTransform>()->Place({0, 0}, {100, 100}, {300, 200});
  auto* t = o->AddComponent<Text>();
  t->text = "I";
  t->fontSize = 40;
  t->color = {1, 1, 1, 0.5f};
  t->shadowColor = {0, 0, 0, 0.4f};
  t->outlineColor = {0, 0, 1, 0.8f};
  t->outlineWidth = 3;
  UiDrawList list;
  BuildUiDrawList(world, {1080, 1920}, list);  // twice the reference size
  constexpr size_t kRing = std::size(kOutlineRing);
  // One letter gives one shadow quad, one quad per ring direction and the text itself last.
  ASSERT_EQ(list.quads.size(), 1 + kRing + 1);
  const UiQuad& text = list.quads.back();
  EXPECT_FLOAT_EQ(text.color.b, 1);
  // The text's alpha scales the other layers: the shadow gets 0.4 * 0.5 = 0.2, and the outline
  // copies below get 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(list.quads[0].color.a, 0.2f) << "the shadow comes first";
  float reach = 0;
  for (size_t i = 1; i <= kRing; ++i) {
    const UiQuad& q = list.quads[i];
    EXPECT_FLOAT_EQ(q.color.r, 0);
    EXPECT_FLOAT_EQ(q.color.a, 0.4f);
    float d = std::hypot(q.x0 - text.x0, q.y0 - text.y0);
    // A width of 3 canvas units is 6 pixels at this scale, and diagonal copies must lie just as
    // far out as straight ones.
    EXPECT_NEAR(d, 6, 0.5f) << "copy " << i;
    // Keeps the largest shift to the right. It can equal the full 6 only if some copy has no
    // vertical shift.
    reach = std::max(reach, q.x0 - text.x0);
  }
  EXPECT_NEAR(reach, 6, 0.5f) << "one copy lies straight to the right";

  t->outlineWidth = 0;
  BuildUiDrawList(world, {1080, 1920}, list);
  // The outline colour is still set, so the width alone switches the ring off, leaving the shadow
  // and the text.
  EXPECT_EQ(list.quads.size(), 2u) << "no width, no outline";
}

}  // namespace
