// Interface text: UTF-8 decoding, a FreeType glyph atlas that rasterises glyphs on demand
// into alpha texture pages, and the layout of lines of glyphs into quads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point starting at byte `pos`, moving `pos` past it. Each malformed sequence
// (a stray continuation byte, a cut-off or overlong sequence, a surrogate or a value past
// U+10FFFF) reads as one kReplacementCharacter and `pos` always moves forward.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

// The font that ships with the game (Latin and Chinese in one face).
std::string_view DefaultFontPath();

class GlyphAtlas {
 public:
  struct Glyph {
    int texture = -1;                         // alpha page id; -1 when there is nothing to draw (a space)
    int x = 0, y = 0, width = 0, height = 0;  // texels on the page, from its top left
    float left = 0, top = 0;                  // pen on the baseline to the bitmap's top-left, y up, pixels
    float advance = 0;
    uint32_t index = 0;  // the font's glyph number
  };
  struct LineMetrics {
    float ascender = 0, descender = 0, lineHeight = 0;  // pixels; descender below 0
  };

  // Glyphs are drawn only at these pixel sizes and scaled from the nearest one above, so
  // the atlas holds a few copies of each glyph, not one per size on screen.
  static constexpr int kSizeBuckets[] = {12, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 128};
  static int SizeBucket(float pixelSize);

  explicit GlyphAtlas(std::string fontPath = std::string(DefaultFontPath()), int pageSize = 1024);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Opens the font on first use; false (logged once) when it cannot be opened.
  bool Ready();
  // The glyph for `codepoint` at a bucket size, rasterised and packed on first request.
  // A code point the font lacks shows its replacement glyph. Null without a font.
  const Glyph* Get(char32_t codepoint, int bucket);
  LineMetrics Metrics(int bucket);
  float Kerning(const Glyph& left, const Glyph& right, int bucket);

  const std::string& fontPath() const;
  int pageSize() const;
  // Alpha page ids in the order they were opened.
  const std::vector<int>& pages() const;
  size_t glyphCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The atlas for a Text's font name: empty for the default font, otherwise a font file.
GlyphAtlas& GlyphAtlasFor(std::string_view font);

// Width of the widest line and height of the block of lines, in pixels.
Vec2 MeasureText(GlyphAtlas& atlas, std::string_view utf8, float pixelSize, float lineSpacing = 1);

// Appends one quad per visible glyph of `utf8` placed in `box` (pixels, y up) as
// `alignment` says; lines break at '\n'.
void AppendTextQuads(GlyphAtlas& atlas, std::string_view utf8, float pixelSize, Color color, TextAnchor alignment,
                     const RectTransform::Rect& box, float lineSpacing, std::vector<UiQuad>& out);

}  // namespace engine
