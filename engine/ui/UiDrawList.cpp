/*
 * Flattens a world's interface into one list of textured quads, where a later quad is meant to
 * cover an earlier one. BuildUiDrawList empties the list and walks the laid-out objects, adding
 * each object's image and then its text, so a label lands on top of its own background. Images
 * become one quad, or up to nine when sliced, and plain colours sample the white page, so they
 * need no separate kind of quad. Positions are screen pixels with y up, while texture rows count
 * down from the page's top.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/InterfacePass.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiLayout.h"

namespace engine {
namespace ui {

// Cuts the rectangle and the sprite along the same border lines and pairs the pieces, so corners
// keep their size while edges and centre stretch.
void AppendSlicedQuads(const RectTransform::Rect& dest, const SpriteUv& uv, int spriteWidth, int spriteHeight,
                       const std::array<int, 4>& border, float screenPerTexel, Color color, int texture,
                       std::vector<UiQuad>& out) {
  // The negated test also turns away NaN sizes, and the sprite sizes are divisors below.
  if (!(dest.width > 0 && dest.height > 0) || spriteWidth <= 0 || spriteHeight <= 0) return;
  auto [bl, bb, br, bt] = border;
  float l = bl * screenPerTexel, r = br * screenPerTexel, b = bb * screenPerTexel, t = bt * screenPerTexel;
  // Borders wider than the rectangle shrink together, keeping their ratio. Borders of 16 and 16
  // pixels in a width of 24 give k = 0.75, so each becomes 12 and the middle column vanishes.
  if (l + r > dest.width) {
    float k = dest.width / (l + r);
    l *= k;
    r *= k;
  }
  if (b + t > dest.height) {
    float k = dest.height / (b + t);
    b *= k;
    t *= k;
  }
  const float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
  const float xs[4] = {dest.x, dest.x + l, dest.x + dest.width - r, dest.x + dest.width};
  const float ys[4] = {dest.y, dest.y + b, dest.y + dest.height - t, dest.y + dest.height};
  // Texture cuts use the unshrunk borders, so a squeezed corner still shows its whole art.
  const float us[4] = {uv.u0, uv.u0 + du * bl / spriteWidth, uv.u1 - du * br / spriteWidth, uv.u1};
  const float vs[4] = {uv.v0, uv.v0 + dv * bb / spriteHeight, uv.v1 - dv * bt / spriteHeight, uv.v1};
  for (int row = 0; row < 3; ++row) {
    // Skips rows with no height, such as those of a zero border.
    if (!(ys[row + 1] > ys[row])) continue;
    for (int col = 0; col < 3; ++col) {
      if (!(xs[col + 1] > xs[col])) continue;
      out.push_back(UiQuad{xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row], us[col + 1], vs[row + 1],
                           color, texture});
    }
  }
}

}  // namespace ui

namespace {

// Both corners share one texel centre, so the quad samples the same white point throughout.
void AppendPlain(const RectTransform::Rect& r, Color color, std::vector<UiQuad>& out) {
  ui::WhiteUv w = ui::WhiteTexel();
  out.push_back(UiQuad{r.x, r.y, r.x + r.width, r.y + r.height, w.u, w.v, w.u, w.v, color, ui::kWhitePage});
}

// Drawing would repeat the message on each rebuild, so reported names are remembered for the life
// of the process.
void LogMissingSpriteOnce(std::string_view name) {
  static std::set<std::string, std::less<>> logged;
  if (logged.count(name)) return;
  logged.emplace(name);
  Debug::LogError("ui: no sprite named '" + std::string(name) + "'; drawing a plain rectangle");
}

// The v pair is flipped: v0 is the sprite's bottom edge. A 16-texel-high sprite at y = 64 on a
// 128-high page gets v0 = 80/128 = 0.625 and v1 = 0.5. Callers must first rule out a negative
// texture id.
ui::SpriteUv UvOf(const ui::PackedSprite& p) {
  const Sprite& s = *p.sprite;
  const UiTexture& page = *GetUiTexture(p.texture);
  return {static_cast<float>(p.x) / page.width, static_cast<float>(p.y + s.height) / page.height,
          static_cast<float>(p.x + s.width) / page.width, static_cast<float>(p.y) / page.height};
}

// `spriteName` is the image's own sprite, or the one its button's state shows.
void AppendImage(const Image& image, const std::string& spriteName, const RectTransform::Rect& r, float scale,
                 std::vector<UiQuad>& out) {
  if (!(image.color.a > 0) || !(r.width > 0 && r.height > 0)) return;
  if (spriteName.empty()) return AppendPlain(r, image.color, out);
  const ui::PackedSprite* p = ui::FindPackedSprite(spriteName);
  if (!p || p->texture < 0) {
    LogMissingSpriteOnce(spriteName);
    return AppendPlain(r, image.color, out);
  }
  const Sprite& s = *p->sprite;
  const ui::SpriteUv uv = UvOf(*p);
  bool sliced = image.type == ImageType::Sliced && (s.border[0] || s.border[1] || s.border[2] || s.border[3]);
  if (sliced) {
    // At scale 1.5 a sprite of 2 pixels per unit draws 0.75 screen pixels per texel, so a 16-texel
    // border is 12 pixels wide.
    ui::AppendSlicedQuads(r, uv, s.width, s.height, s.border, scale / s.pixelsPerUnit, image.color, p->texture, out);
    return;
  }
  RectTransform::Rect d = r;
  // Fits the sprite inside and centres it: a 64x32 sprite in a 100x100 rectangle becomes 100x50,
  // raised by 25.
  if (image.preserveAspect) {
    float aspect = static_cast<float>(s.width) / s.height;
    if (r.width / r.height > aspect) {
      d.width = r.height * aspect;
      d.x = r.x + (r.width - d.width) * 0.5f;
    } else {
      d.height = r.width / aspect;
      d.y = r.y + (r.height - d.height) * 0.5f;
    }
  }
  out.push_back(UiQuad{d.x, d.y, d.x + d.width, d.y + d.height, uv.u0, uv.v0, uv.u1, uv.v1, image.color, p->texture});
}

void AppendText(const Text& text, const RectTransform::Rect& r, float scale, std::vector<UiQuad>& out) {
  if (text.text.empty() || !(text.color.a > 0) || text.fontSize <= 0) return;
  GlyphAtlas& atlas = GlyphAtlasFor(text.font);
  if (!atlas.Ready()) return;
  float px = text.fontSize * scale;
  if (text.bestFit) {
    // Taking the smaller value keeps a minimum above fontSize from enlarging the text.
    float smallest = std::min(px, std::max(1, text.minFontSize) * scale);
    // Sizes come from buckets, so widths are only nearly proportional: a second look
    // catches what the first shrink left over.
    for (int pass = 0; pass < 2 && px > smallest; ++pass) {
      Vec2 size = MeasureText(atlas, text.text, px, text.lineSpacing);
      float k = 1;
      if (size.x > r.width && size.x > 0) k = r.width / size.x;
      if (size.y > r.height && size.y > 0) k = std::min(k, r.height / size.y);
      if (k >= 1) break;
      px = std::max(smallest, px * k);
    }
  }
  if (text.shadowColor.a > 0) {
    RectTransform::Rect s = r;
    s.x += text.shadowOffset.x * scale;
    s.y += text.shadowOffset.y * scale;
    Color c = text.shadowColor;
    // Multiplying the alphas makes the shadow fade along with its text.
    c.a *= text.color.a;
    AppendTextQuads(atlas, text.text, px, c, text.alignment, s, text.lineSpacing, out);
  }
  if (text.outlineColor.a > 0 && text.outlineWidth > 0) {
    Color c = text.outlineColor;
    c.a *= text.color.a;
    // Each ring offset appends another full copy of the text's quads.
    for (Vec2 d : kOutlineRing) {
      RectTransform::Rect o = r;
      o.x += d.x * text.outlineWidth * scale;
      o.y += d.y * text.outlineWidth * scale;
      AppendTextQuads(atlas, text.text, px, c, text.alignment, o, text.lineSpacing, out);
    }
  }
  AppendTextQuads(atlas, text.text, px, text.color, text.alignment, r, text.lineSpacing, out);
}

}  // namespace

// Fills only the texture and its coordinates; position and colour stay the caller's. On failure q
// is untouched.
bool SpriteQuad(std::string_view name, UiQuad& q) {
  const ui::PackedSprite* p = ui::FindPackedSprite(name);
  if (!p || p->texture < 0) {
    LogMissingSpriteOnce(name);
    return false;
  }
  const ui::SpriteUv uv = UvOf(*p);
  q.u0 = uv.u0;
  q.v0 = uv.v0;
  q.u1 = uv.u1;
  q.v1 = uv.v1;
  q.texture = p->texture;
  return true;
}

void BuildUiDrawList(World& world, Vec2 screenSize, UiDrawList& out) {
  // Clearing before the early return leaves no stale quads from an earlier build.
  out.quads.clear();
  InterfacePass* pass = InterfacePass::Of(world);
  if (!pass) return;  // the world never had a canvas
  ui::ForEachUiObject(pass->Canvases(), screenSize, [&](GameObject& o, const RectTransform::Rect& r, float scale) {
    // Drawing reads the scene only: a button's state picks the sprite shown, without
    // writing it into the image.
    if (const Image* image = o.GetComponent<Image>()) {
      const std::string* sprite = &image->sprite;
      if (const Button* b = o.GetComponent<Button>()) {
        const Image* target = b->targetGraphic ? b->targetGraphic.get() : image;
        // The state's sprite applies only when the button targets this very image and names a
        // sprite for the state.
        if (target == image && !b->StateSprite().empty()) sprite = &b->StateSprite();
      }
      AppendImage(*image, *sprite, r, scale, out.quads);
    }
    if (const Text* text = o.GetComponent<Text>()) AppendText(*text, r, scale, out.quads);
  });
}

}  // namespace engine
