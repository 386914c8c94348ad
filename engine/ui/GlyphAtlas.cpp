/*
 * Turns UTF-8 text into textured quads, rasterising glyphs with FreeType on first use. Text is
 * decoded to code points, each is looked up by code point and size bucket, and a miss is rendered
 * and packed into a one-channel page. Layout then scales the bucket's metrics to the wanted size
 * and emits a quad for each glyph that has a bitmap. The font opens lazily, so the layout
 * functions check Ready first, and all buckets share one FreeType face whose current size must be
 * set before glyphs or metrics are read.
 */
#include "engine/ui/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/ui/UiAtlas.h"

#ifndef BRISKO_FONT_PATH
#define BRISKO_FONT_PATH "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
#endif

namespace engine {

// Returns the code point at `pos` and moves `pos` past it. Before the end it moves at least one
// byte even on bad input, so loops over a string finish; at the end it returns 0 and leaves `pos`
// alone.
char32_t DecodeUtf8(std::string_view s, size_t& pos) {
  if (pos >= s.size()) return 0;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra;
  char32_t cp;
  // The allowed range of the second byte rules out overlongs, surrogates and values past
  // U+10FFFF in one place.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    ++pos;
    return kReplacementCharacter;
  }
  size_t i = pos + 1;
  for (int k = 0; k < extra; ++k, ++i) {
    unsigned char lower = k == 0 ? lo : 0x80, upper = k == 0 ? hi : 0xBF;
    if (i >= s.size() || byte(i) < lower || byte(i) > upper) {
      pos = i;  // the valid start of a sequence is one error; the offending byte starts anew
      return kReplacementCharacter;
    }
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  pos = i;
  return cp;
}

std::string_view DefaultFontPath() { return BRISKO_FONT_PATH; }

// Takes the first listed bucket that is not below the size, so such text is drawn at its bucket's
// size or shrunk from it. Sizes beyond all buckets use the last one and are stretched.
int GlyphAtlas::SizeBucket(float pixelSize) {
  for (int b : kSizeBuckets)
    if (pixelSize <= b) return b;
  return kSizeBuckets[std::size(kSizeBuckets) - 1];
}

struct GlyphAtlas::Impl {
  std::string path;
  int pageSize;
  // Set by the first attempt to open the font, so a failure is logged once and not retried.
  bool tried = false;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int currentSize = 0;
  // Nothing is erased, and rehashing does not move the elements of an unordered_map, so the
  // pointers Get hands out last as long as the atlas. Layout relies on this when it holds the
  // previous glyph while fetching the next.
  std::unordered_map<uint64_t, Glyph> glyphs;
  std::map<int, LineMetrics> metrics;
  std::vector<int> pages;
  // Runs parallel to `pages`: packers[i] tracks the room left in pages[i], so both must grow
  // together.
  std::vector<ui::ShelfPacker> packers;
  bool loggedTooLarge = false;

  // The bucket fills the high 32 bits and the code point the low ones: 'A' at 32 px gives
  // 0x2000000041.
  static uint64_t Key(char32_t cp, int bucket) { return (uint64_t(uint32_t(bucket)) << 32) | uint32_t(cp); }

  bool Open() {
    if (tried) return face != nullptr;
    tried = true;
    FT_Error err = FT_Init_FreeType(&library);
    if (err) {
      Debug::LogError("ui: FreeType did not start (error " + std::to_string(err) + "); interface text is not drawn");
      library = nullptr;
      return false;
    }
    err = FT_New_Face(library, path.c_str(), 0, &face);
    if (err) {
      Debug::LogError("ui: cannot open the font '" + path + "' (FreeType error " + std::to_string(err) +
                      "); its text is not drawn");
      face = nullptr;
      return false;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return true;
  }

  void SetSize(int bucket) {
    if (currentSize == bucket) return;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(bucket));
    currentSize = bucket;
  }

  // Tries the existing pages in order and adds one only when none has room. False means the bitmap
  // does not fit even an empty page.
  bool Place(int w, int h, int& texture, int& x, int& y) {
    for (size_t i = 0; i < packers.size(); ++i) {
      if (packers[i].Insert(w, h, x, y)) {
        texture = pages[i];
        return true;
      }
    }
    pages.push_back(ui::CreateUiTexture(pageSize, pageSize, 1));
    packers.emplace_back(pageSize, pageSize, 1);
    if (!packers.back().Insert(w, h, x, y)) return false;
    texture = pages.back();
    return true;
  }

  Glyph Rasterise(char32_t cp, int bucket) {
    Glyph g;
    if (cp < 0x20) return g;  // control characters take no room
    FT_UInt index = FT_Get_Char_Index(face, cp);
    // A character the font lacks falls back to the replacement character, then to '?', and finally
    // to index 0, the font's own missing-glyph shape.
    if (index == 0) index = FT_Get_Char_Index(face, kReplacementCharacter);
    if (index == 0) index = FT_Get_Char_Index(face, '?');
    SetSize(bucket);
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
      return g;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.index = index;
    // FreeType gives the advance in 64ths of a pixel, so 832 means 13 pixels.
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.left = static_cast<float>(slot->bitmap_left);
    g.top = static_cast<float>(slot->bitmap_top);
    int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // A space leaves here with its index and advance set but no texture, so it still moves the pen
    // and takes part in kerning.
    if (w == 0 || h == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
    int texture = -1, x = 0, y = 0;
    if (!Place(w, h, texture, x, y)) {
      if (!loggedTooLarge)
        Debug::LogError("ui: a " + std::to_string(bucket) + " px glyph does not fit a " + std::to_string(pageSize) +
                        " px text page; it is not drawn");
      loggedTooLarge = true;
      return g;
    }
    UiTexture& page = *ui::MutableUiTexture(texture);
    for (int r = 0; r < h; ++r) {
      // Rows are copied one by one because the bitmap's pitch and the page's width are separate
      // strides.
      const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
      std::copy_n(src, w, page.pixels.begin() + static_cast<size_t>(y + r) * page.width + x);
    }
    // The count rises with each glyph copied in, so a holder of an older number can tell that the
    // pixels have changed.
    ++page.version;
    g.texture = texture;
    g.x = x;
    g.y = y;
    g.width = w;
    g.height = h;
    return g;
  }
};

GlyphAtlas::GlyphAtlas(std::string fontPath, int pageSize) : impl_(std::make_unique<Impl>()) {
  impl_->path = std::move(fontPath);
  impl_->pageSize = std::max(16, pageSize);
}

GlyphAtlas::~GlyphAtlas() {
  for (int page : impl_->pages) ui::ReleaseUiTexture(page);
  // The face goes before the library, because FT_Done_FreeType also frees the faces still open in
  // it.
  if (impl_->face) FT_Done_Face(impl_->face);
  if (impl_->library) FT_Done_FreeType(impl_->library);
}

bool GlyphAtlas::Ready() { return impl_->Open(); }

// Null means only that the font could not be opened. A glyph that failed to render is cached too,
// as a blank entry, so it is not tried again.
const GlyphAtlas::Glyph* GlyphAtlas::Get(char32_t codepoint, int bucket) {
  if (!impl_->Open()) return nullptr;
  uint64_t key = Impl::Key(codepoint, bucket);
  auto it = impl_->glyphs.find(key);
  if (it == impl_->glyphs.end()) it = impl_->glyphs.emplace(key, impl_->Rasterise(codepoint, bucket)).first;
  return &it->second;
}

GlyphAtlas::LineMetrics GlyphAtlas::Metrics(int bucket) {
  if (!impl_->Open()) return {};
  auto it = impl_->metrics.find(bucket);
  if (it != impl_->metrics.end()) return it->second;
  // The metrics read below belong to the face's current size, which an earlier glyph may have left
  // at another bucket.
  impl_->SetSize(bucket);
  const FT_Size_Metrics& m = impl_->face->size->metrics;
  LineMetrics lm{m.ascender / 64.0f, m.descender / 64.0f, m.height / 64.0f};
  impl_->metrics.emplace(bucket, lm);
  return lm;
}

float GlyphAtlas::Kerning(const Glyph& left, const Glyph& right, int bucket) {
  FT_Face face = impl_->face;
  if (!face || !FT_HAS_KERNING(face) || !left.index || !right.index) return 0;
  FT_Vector k{};
  if (FT_Get_Kerning(face, left.index, right.index, FT_KERNING_UNSCALED, &k)) return 0;
  // Unscaled kerning is in font units and does not depend on the face's current size. At 2048
  // units per em and bucket 32, -128 units become -2 pixels; callers then apply their own scale.
  return static_cast<float>(k.x) * static_cast<float>(bucket) / static_cast<float>(face->units_per_EM);
}

const std::string& GlyphAtlas::fontPath() const { return impl_->path; }
int GlyphAtlas::pageSize() const { return impl_->pageSize; }
const std::vector<int>& GlyphAtlas::pages() const { return impl_->pages; }
size_t GlyphAtlas::glyphCount() const { return impl_->glyphs.size(); }

GlyphAtlas& GlyphAtlasFor(std::string_view font) {
  // Never destroyed: the renderer may still lay out text while statics go away.
  static GlyphAtlas* fallback = new GlyphAtlas();
  static auto* others = new std::map<std::string, std::unique_ptr<GlyphAtlas>, std::less<>>();
  // An empty name and the default font's own path share one atlas, so its glyphs are not
  // rasterised twice.
  if (font.empty() || font == fallback->fontPath()) return *fallback;
  auto it = others->find(font);
  if (it == others->end())
    it = others->emplace(std::string(font), std::make_unique<GlyphAtlas>(std::string(font))).first;
  return *it->second;
}

namespace {

struct LineRun {
  std::string_view text;
  size_t next;  // where the following line starts; npos after the last
};

// A trailing newline yields a last empty line: "a\n" gives "a", then "". LineCount counts 2 for it
// as well, and the two must agree for block heights to match the lines laid out.
LineRun NextLine(std::string_view s, size_t start) {
  size_t nl = s.find('\n', start);
  if (nl == std::string_view::npos) return {s.substr(start), std::string_view::npos};
  return {s.substr(start, nl - start), nl + 1};
}

// Adds advances and kerning just as AppendTextQuads moves its pen; if the two differed, centred
// and right-aligned lines would be misplaced.
float LineWidth(GlyphAtlas& atlas, std::string_view line, int bucket, float scale) {
  float w = 0;
  const GlyphAtlas::Glyph* prev = nullptr;
  for (size_t i = 0; i < line.size();) {
    const GlyphAtlas::Glyph* g = atlas.Get(DecodeUtf8(line, i), bucket);
    if (!g) return 0;
    if (prev) w += atlas.Kerning(*prev, *g, bucket) * scale;
    w += g->advance * scale;
    prev = g;
  }
  return w;
}

int LineCount(std::string_view s) { return 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

}  // namespace

Vec2 MeasureText(GlyphAtlas& atlas, std::string_view utf8, float pixelSize, float lineSpacing) {
  if (!(pixelSize > 0) || !atlas.Ready()) return {};
  int bucket = GlyphAtlas::SizeBucket(pixelSize);
  float scale = pixelSize / static_cast<float>(bucket);
  GlyphAtlas::LineMetrics m = atlas.Metrics(bucket);
  float widest = 0;
  for (size_t start = 0; start != std::string_view::npos;) {
    LineRun line = NextLine(utf8, start);
    widest = std::max(widest, LineWidth(atlas, line.text, bucket, scale));
    start = line.next;
  }
  // The last line counts from ascender to descender, not as a full step. Two lines with step 20,
  // ascender 15 and descender -4 measure 20 + 19 = 39 at scale 1. Empty text still has the height
  // of one line.
  float height = ((LineCount(utf8) - 1) * m.lineHeight * lineSpacing + (m.ascender - m.descender)) * scale;
  return {widest, height};
}

void AppendTextQuads(GlyphAtlas& atlas, std::string_view utf8, float pixelSize, Color color, TextAnchor alignment,
                     const RectTransform::Rect& box, float lineSpacing, std::vector<UiQuad>& out) {
  if (utf8.empty() || !(pixelSize > 0) || !atlas.Ready()) return;
  int bucket = GlyphAtlas::SizeBucket(pixelSize);
  float scale = pixelSize / static_cast<float>(bucket);
  GlyphAtlas::LineMetrics m = atlas.Metrics(bucket);
  float ascender = m.ascender * scale, descender = m.descender * scale;
  float lineStep = m.lineHeight * scale * lineSpacing;
  float blockHeight = (LineCount(utf8) - 1) * lineStep + (ascender - descender);

  // Relies on TextAnchor listing left, centre and right within upper, middle and lower: value 5
  // gives column 2, row 1, so right-aligned in the middle.
  int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // Y grows upwards here. `top` is the upper edge of the text block, and the baselines step down
  // from it.
  float top = row == 0   ? box.y + box.height
              : row == 1 ? box.y + box.height * 0.5f + blockHeight * 0.5f
                         : box.y + blockHeight;
  float baseline = std::round(top - ascender);
  const float inv = 1.0f / static_cast<float>(atlas.pageSize());

  for (size_t start = 0; start != std::string_view::npos; baseline -= lineStep) {
    LineRun line = NextLine(utf8, start);
    start = line.next;
    // Left-aligned lines start at the box's edge, so their width is not measured.
    float width = column == 0 ? 0 : LineWidth(atlas, line.text, bucket, scale);
    float pen = column == 0 ? box.x : column == 1 ? box.x + (box.width - width) * 0.5f : box.x + box.width - width;
    pen = std::round(pen);
    const GlyphAtlas::Glyph* prev = nullptr;
    for (size_t i = 0; i < line.text.size();) {
      const GlyphAtlas::Glyph* g = atlas.Get(DecodeUtf8(line.text, i), bucket);
      if (!g) return;
      if (prev) pen += atlas.Kerning(*prev, *g, bucket) * scale;
      prev = g;
      if (g->texture >= 0) {
        UiQuad q;
        // With the pen at 10, a left bearing of 1, a width of 12 and scale 0.5, the quad spans x
        // 10.5 to 16.5.
        q.x0 = pen + g->left * scale;
        q.y1 = baseline + g->top * scale;
        q.x1 = q.x0 + g->width * scale;
        q.y0 = q.y1 - g->height * scale;
        q.u0 = g->x * inv;
        q.u1 = (g->x + g->width) * inv;
        q.v0 = (g->y + g->height) * inv;  // the bitmap's bottom row, at y0
        q.v1 = g->y * inv;
        q.color = color;
        q.texture = g->texture;
        out.push_back(q);
      }
      // The pen also moves for glyphs without a quad, which keeps the gaps of spaces and of glyphs
      // too large for a page.
      pen += g->advance * scale;
    }
  }
}

// Lays out in the default font at line spacing 1, and centres for every alignment value other than
// left and right.
void BuildTextQuads(std::string_view utf8, float pixelSize, Color color, int alignment, std::vector<UiQuad>& out) {
  TextAnchor anchor = alignment == kTextAlignLeft    ? TextAnchor::MiddleLeft
                      : alignment == kTextAlignRight ? TextAnchor::MiddleRight
                                                     : TextAnchor::MiddleCenter;
  AppendTextQuads(GlyphAtlasFor({}), utf8, pixelSize, color, anchor, RectTransform::Rect{}, 1, out);
}

}  // namespace engine
