/*
 * Owns the interface's texture pages in memory and packs sprites into them. RegisterSprite checks
 * a sprite, bleeds colour into its clear texels, finds room through Pack and ShelfPacker and
 * copies the pixels with Blit. All of it lives in one Registry, where a texture's id is its index
 * and nothing is removed, so ids and entry pointers stay valid. Writes made here raise the page's
 * version.
 */
#include "engine/ui/UiAtlas.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace ui {

ShelfPacker::ShelfPacker(int width, int height, int gap) : width_(width), height_(height), gap_(gap), nextY_(gap) {}

// Fills shelves left to right and stacks new ones downwards; space is not given back. On failure
// `x` and `y` keep their old values.
bool ShelfPacker::Insert(int w, int h, int& x, int& y) {
  if (w <= 0 || h <= 0) return false;
  // The lowest shelf that takes the rectangle without wasting more than half its height
  // keeps rows of similar glyphs together.
  Shelf* best = nullptr;
  for (Shelf& s : shelves_) {
    // For h = 10, shelves 10 to 17 high qualify (10 + 5 + 2); the extra 2 gives very small
    // rectangles some slack.
    if (s.height < h || s.height > h + h / 2 + 2) continue;
    if (s.nextX + w + gap_ > width_) continue;
    if (!best || s.height < best->height) best = &s;
  }
  if (!best) {
    if (gap_ + w + gap_ > width_ || nextY_ + h + gap_ > height_) return false;
    // The first rectangle fixes the shelf's height for good.
    shelves_.push_back(Shelf{nextY_, h, gap_});
    nextY_ += h + gap_;
    best = &shelves_.back();
  }
  x = best->nextX;
  y = best->y;
  best->nextX += w + gap_;
  return true;
}

namespace {

constexpr int kSpritePageSize = 1024;
constexpr int kSpriteGap = 0;  // each sprite carries its own extruded edge instead
constexpr int kSpriteExtrude = 1;

// Textures and entries sit behind unique_ptr, so growing the vectors does not move them and
// pointers to them hold.
struct Registry {
  std::vector<std::unique_ptr<UiTexture>> textures;
  struct SpritePage {
    int texture;
    ShelfPacker packer;
  };
  std::vector<SpritePage> spritePages;
  struct Entry {
    Sprite sprite;
    PackedSprite packed;
  };
  std::vector<std::unique_ptr<Entry>> sprites;
  std::map<std::string, size_t, std::less<>> byName;
  WhiteUv white{};

  // Runs inside Reg()'s static initialisation, so it works on its own members and must not call
  // Reg().
  Registry() {
    int id = NewTexture(kSpritePageSize, kSpritePageSize, 4);
    spritePages.push_back(SpritePage{id, ShelfPacker(kSpritePageSize, kSpritePageSize, kSpriteGap)});
    int x = 0, y = 0;
    constexpr int kBlock = 4;  // wide enough that filtering at its centre reads only white
    spritePages[0].packer.Insert(kBlock, kBlock, x, y);
    UiTexture& page = *textures[id];
    for (int r = y; r < y + kBlock; ++r)
      std::fill_n(page.pixels.begin() + (static_cast<size_t>(r) * page.width + x) * 4, kBlock * 4, uint8_t{255});
    ++page.version;
    // The block is the first insert with gap 0, so it lands at (0, 0) and its centre is 2 / 1024
    // on both axes.
    white = {(x + kBlock * 0.5f) / page.width, (y + kBlock * 0.5f) / page.height};
  }

  int NewTexture(int width, int height, int channels) {
    auto t = std::make_unique<UiTexture>();
    t->width = width;
    t->height = height;
    t->channels = channels;
    t->pixels.assign(static_cast<size_t>(width) * height * channels, 0);
    t->version = 1;
    textures.push_back(std::move(t));
    return static_cast<int>(textures.size()) - 1;
  }
};

// Never destroyed: atlases made in other statics release their pages into it at exit.
Registry& Reg() {
  static Registry* registry = new Registry();
  return *registry;
}

// Fully transparent texels take their neighbours' colour, so that filtering at an edge
// fades the edge colour out instead of darkening it towards black.
void BleedTransparentColour(Sprite& s) {
  // Reads come from an untouched copy, so colour spreads exactly one texel and does not depend on
  // scan order.
  std::vector<uint32_t> src = s.rgba;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      uint32_t& px = s.rgba[static_cast<size_t>(y) * s.width + x];
      if ((px & 0xFFu) != 0) continue;
      unsigned r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= s.width || ny >= s.height) continue;
          uint32_t q = src[static_cast<size_t>(ny) * s.width + nx];
          if ((q & 0xFFu) == 0) continue;
          r += q >> 24;
          g += (q >> 16) & 0xFFu;
          b += (q >> 8) & 0xFFu;
          ++n;
        }
      }
      // Averages the neighbours that are not fully clear: reds 200 and 100 give 150. Alpha stays
      // 0, and a texel with no such neighbour is left as it was.
      if (n) px = PackRgba(static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 0);
    }
  }
}

// Copies the sprite with its edge texels repeated one texel outwards.
void Blit(const Sprite& s, UiTexture& page, int x, int y) {
  // `x` and `y` are where the sprite proper starts; writing begins one texel before them, so the
  // caller must have reserved that edge.
  const int e = kSpriteExtrude;
  for (int py = -e; py < s.height + e; ++py) {
    int sy = std::clamp(py, 0, s.height - 1);
    for (int px = -e; px < s.width + e; ++px) {
      int sx = std::clamp(px, 0, s.width - 1);
      uint32_t c = s.rgba[static_cast<size_t>(sy) * s.width + sx];
      uint8_t* d = &page.pixels[(static_cast<size_t>(y + py) * page.width + (x + px)) * 4];
      // Split by shifts, so the bytes are R, G, B, A whatever the machine's byte order.
      d[0] = static_cast<uint8_t>(c >> 24);
      d[1] = static_cast<uint8_t>(c >> 16);
      d[2] = static_cast<uint8_t>(c >> 8);
      d[3] = static_cast<uint8_t>(c);
    }
  }
  ++page.version;
}

// Takes the first page with room and opens a new one when none has it. `out` is written only on
// success.
bool Pack(Registry& reg, const Sprite& s, PackedSprite& out) {
  const int w = s.width + 2 * kSpriteExtrude, h = s.height + 2 * kSpriteExtrude;
  int x = 0, y = 0;
  Registry::SpritePage* target = nullptr;
  for (auto& p : reg.spritePages) {
    if (p.packer.Insert(w, h, x, y)) {
      target = &p;
      break;
    }
  }
  if (!target) {
    int id = reg.NewTexture(kSpritePageSize, kSpritePageSize, 4);
    reg.spritePages.push_back({id, ShelfPacker(kSpritePageSize, kSpritePageSize, kSpriteGap)});
    target = &reg.spritePages.back();
    if (!target->packer.Insert(w, h, x, y)) return false;
  }
  out.texture = target->texture;
  // Skips the extruded edge: a 30 by 20 sprite reserves 32 by 22, and a slot at (0, 0) puts its
  // pixels at (1, 1).
  out.x = x + kSpriteExtrude;
  out.y = y + kSpriteExtrude;
  Blit(s, *reg.textures[out.texture], out.x, out.y);
  return true;
}

}  // namespace

int CreateUiTexture(int width, int height, int channels) { return Reg().NewTexture(width, height, channels); }

UiTexture* MutableUiTexture(int id) {
  Registry& reg = Reg();
  if (id < 0 || id >= static_cast<int>(reg.textures.size())) return nullptr;
  return reg.textures[id].get();
}

// Frees the pixels but keeps the empty texture in its slot, so other ids do not shift and this one
// is not reused.
void ReleaseUiTexture(int id) {
  UiTexture* t = MutableUiTexture(id);
  if (!t || id == kWhitePage) return;
  t->pixels.clear();
  t->pixels.shrink_to_fit();
  t->width = t->height = 0;
  ++t->version;
}

WhiteUv WhiteTexel() { return Reg().white; }

const PackedSprite* FindPackedSprite(std::string_view name) {
  Registry& reg = Reg();
  auto it = reg.byName.find(name);
  return it == reg.byName.end() ? nullptr : &reg.sprites[it->second]->packed;
}

}  // namespace ui

// Null for an id out of range; a released id gives a texture of size 0.
const UiTexture* GetUiTexture(int id) { return ui::MutableUiTexture(id); }
int UiTextureCount() { return static_cast<int>(ui::Reg().textures.size()); }

void RegisterSprite(Sprite sprite) {
  using ui::Registry;
  if (sprite.width <= 0 || sprite.height <= 0 ||
      sprite.rgba.size() != static_cast<size_t>(sprite.width) * sprite.height) {
    Debug::LogError("ui: sprite '" + sprite.name + "' has no pixels or the wrong number of them; not registered");
    return;
  }
  // The 2 is the extruded edge on both sides, so 1022 is the largest side that fits.
  if (sprite.width + 2 > ui::kSpritePageSize || sprite.height + 2 > ui::kSpritePageSize) {
    Debug::LogError("ui: sprite '" + sprite.name + "' is larger than a texture page; not registered");
    return;
  }
  // These are references into `border`. Left and bottom are clamped first and the opposite side
  // gets what remains, so borders cannot overlap: width 10 with left 7 and right 6 becomes 7 and
  // 3.
  auto& [l, b, r, t] = sprite.border;
  l = std::clamp(l, 0, sprite.width);
  r = std::clamp(r, 0, sprite.width - l);
  b = std::clamp(b, 0, sprite.height);
  t = std::clamp(t, 0, sprite.height - b);
  // Written as a negation so that NaN also falls back to 1.
  if (!(sprite.pixelsPerUnit > 0)) sprite.pixelsPerUnit = 1;
  ui::BleedTransparentColour(sprite);

  Registry& reg = ui::Reg();
  auto it = reg.byName.find(sprite.name);
  if (it == reg.byName.end()) {
    auto entry = std::make_unique<Registry::Entry>();
    entry->sprite = std::move(sprite);
    // Set after the move, to the copy inside the heap entry, whose address does not change.
    entry->packed.sprite = &entry->sprite;
    if (!ui::Pack(reg, entry->sprite, entry->packed)) {
      Debug::LogError("ui: no room for sprite '" + entry->sprite.name + "'");
      return;
    }
    // The index is the size before the push below. Coming after Pack, it leaves a sprite that
    // found no room out of the registry.
    reg.byName.emplace(entry->sprite.name, reg.sprites.size());
    reg.sprites.push_back(std::move(entry));
    return;
  }
  // A replacement keeps the entry (pointers handed out stay good) and, at the same size,
  // its place on the page.
  Registry::Entry& entry = *reg.sprites[it->second];
  bool sameSize = entry.sprite.width == sprite.width && entry.sprite.height == sprite.height;
  // Assigns into the existing object, so packed.sprite still points at it. The sizes had to be
  // compared first.
  entry.sprite = std::move(sprite);
  // A texture of -1 means an earlier replacement found no room, so even an equal size must be
  // packed anew.
  if (sameSize && entry.packed.texture >= 0) {
    ui::Blit(entry.sprite, *reg.textures[entry.packed.texture], entry.packed.x, entry.packed.y);
  } else if (!ui::Pack(reg, entry.sprite, entry.packed)) {
    // The entry stays findable by name, with -1 marking that it has no place on a page.
    entry.packed.texture = -1;
    Debug::LogError("ui: no room for sprite '" + entry.sprite.name + "'");
  }
}

const Sprite* FindSprite(std::string_view name) {
  const ui::PackedSprite* p = ui::FindPackedSprite(name);
  return p ? p->sprite : nullptr;
}

}  // namespace engine
