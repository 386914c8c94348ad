/*
 * Turns the state of a world into a FrameDescription: camera view, light, fog, materials, instance
 * matrices, draw batches and quads. Build drives the rest in a fixed order. It settles view and
 * light, places the shadow box, passes renderers through Add, which culls them into scratch lists,
 * then sorts those lists and copies the instances out in draw order. Text and UI quads are laid
 * out next, and the counts are taken last from the finished batches. The scratch lists and the
 * material table are members reused from frame to frame, so Build empties them before filling them
 * again.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

namespace engine::render {

namespace {

constexpr int kLargeShadowFromPixels = 1400;  // longer side of the target
constexpr float kShadowCasterReach = 90;      // how far towards the sun casters may stand
// 3D text is laid out at this glyph size and scaled: one characterSize is an em of half
// a world unit.
constexpr float kTextPixelSize = 64;
constexpr float kTextWorldEm = 0.5f;
// MaterialSlot wraps with `size - 1` as a bit mask, which reaches all slots only when the size is
// a power of two; doubling keeps it so.
constexpr size_t kFirstMaterialTable = 128;  // a power of two

uint8_t ToByte(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); }

Color Scaled(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

// Shifts out the low address bits, which alignment tends to leave equal, before multiplying to
// spread the rest. The caller masks the result to the table size.
size_t MaterialHash(const Material* m) { return (reinterpret_cast<uintptr_t>(m) >> 4) * 0x9E3779B97F4A7C15ull; }

FrameMaterial CopyOf(const Material& m) {
  FrameMaterial f;
  f.color = m.color;
  f.emission = m.emission;
  f.tint = m.textureTint;
  f.texScale = m.textureScale;
  f.specular = m.specular;
  f.unlit = m.unlit;
  f.transparent = m.transparent;
  f.texture = m.texture;
  // An opaque material may carry a stray alpha; forcing 1 keeps it out of the frame.
  if (!f.transparent) f.color.a = 1;
  if (m.curvedWorld && m.HasVector("_QOffset")) {
    Vec4 q = m.GetVector("_QOffset");
    f.bend = {q.x, q.y};
  }
  return f;
}

// The page a quad samples, or the white texel when the page cannot be drawn from.
int UsablePage(int id) {
  const UiTexture* page = id >= 0 ? GetUiTexture(id) : nullptr;
  // The size test keeps a page whose pixels are not all there from being sampled: 2 by 2 with 4
  // channels needs 16 entries.
  if (!page || page->width <= 0 || page->height <= 0 || (page->channels != 1 && page->channels != 4) ||
      page->pixels.size() <
          static_cast<size_t>(page->width) * static_cast<size_t>(page->height) * static_cast<size_t>(page->channels))
    return kWhitePage;
  return id;
}

// Appends a quad, joining the previous batch when it samples the same page and ends where
// this quad starts.
void PutQuad(FrameDescription& frame, std::vector<QuadBatch>& list, int page, const Vec3 (&corners)[4], const UiQuad& q,
             const Color& c) {
  // Four vertices make a quad, and text and UI share this one vertex list, so the index counts
  // quads across both.
  auto quadIndex = static_cast<uint32_t>(frame.quadVertices.size() / 4);
  // Only the last batch is tried, which preserves drawing order. A batch with first 10 and count 2
  // takes quad 12 on the same page; a change of page starts a new batch.
  if (!list.empty() && list.back().page == page && list.back().first + list.back().count == quadIndex)
    ++list.back().count;
  else
    list.push_back({page, quadIndex, 1});
  const uint8_t rgba[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  const float us[4] = {q.u0, q.u1, q.u1, q.u0}, vs[4] = {q.v0, q.v0, q.v1, q.v1};
  for (int i = 0; i < 4; ++i)
    frame.quadVertices.push_back(
        {corners[i].x, corners[i].y, corners[i].z, us[i], vs[i], {rgba[0], rgba[1], rgba[2], rgba[3]}});
}

int AlignmentOf(TextMeshAlignment a) {
  switch (a) {
    case TextMeshAlignment::Left: return kTextAlignLeft;
    case TextMeshAlignment::Right: return kTextAlignRight;
    default: return kTextAlignCenter;
  }
}

// Lays the icon, iconSize ems tall and as wide as its sprite's shape, before the text
// (laid out from x = 0), and moves icon and text together to the text's alignment.
void PlaceIcon(const TextMesh& t, UiQuad& icon, std::vector<UiQuad>& glyphs) {
  // A missing sprite, or one without height, counts as square.
  const Sprite* sprite = FindSprite(t.icon);
  const float aspect = sprite && sprite->height > 0 ? static_cast<float>(sprite->width) / sprite->height : 1;
  const float h = t.iconSize * kTextPixelSize, w = h * aspect, gap = t.iconGap * kTextPixelSize;
  float textRight = 0;
  for (const UiQuad& q : glyphs) textRight = std::max(textRight, q.x1);
  const float width = w + gap + textRight;
  // With an icon 64 wide, a gap of 16 and text ending at 120, the width is 200. Centred, start is
  // -100: the icon spans -100 to -36 and the glyphs move by -20, so the text ends at 100.
  const float start = t.alignment == TextMeshAlignment::Left    ? 0
                      : t.alignment == TextMeshAlignment::Right ? -width
                                                                : -width / 2;
  icon.x0 = start;
  icon.x1 = start + w;
  icon.y0 = -h / 2;
  icon.y1 = h / 2;
  // White leaves the sprite its own colours, while the text's alpha fades both together.
  icon.color = {1, 1, 1, t.color.a};
  for (UiQuad& q : glyphs) {
    q.x0 += start + w + gap;
    q.x1 += start + w + gap;
  }
}

}  // namespace

// Judges by the longer side, so portrait and landscape agree: 1280x720 gets the small map,
// 1920x1080 the large one.
int FrameBuilder::ShadowMapSizeFor(int width, int height) {
  return std::max(width, height) >= kLargeShadowFromPixels ? kShadowMapLarge : kShadowMapSmall;
}

FrameBuilder::FrameBuilder() {
  materialTable_.assign(kFirstMaterialTable, {nullptr, 0});
  instances_.reserve(1024 * kInstanceFloats);
  items_.reserve(1024);
  shadowItems_.reserve(1024);
  texts_.reserve(16);
}

// Finds the material by address with linear probing, or gives it the next index in
// frame.materials. An empty entry ends the search, so the table must never fill up; growing at
// half full guarantees that.
uint32_t FrameBuilder::MaterialSlot(FrameDescription& frame, const Material& m) {
  const Material* key = &m;
  size_t mask = materialTable_.size() - 1;
  for (size_t i = MaterialHash(key) & mask;; i = (i + 1) & mask) {
    auto& e = materialTable_[i];
    if (e.first == key) return e.second;
    if (e.first) continue;
    e = {key, static_cast<uint32_t>(frame.materials.size())};
    frame.materials.push_back(CopyOf(m));
    // With 128 entries, the 65th material makes 130 > 128 and doubles the table to 256. Entries
    // are placed afresh because their position depends on the mask; their slot numbers stay the
    // same.
    if (frame.materials.size() * 2 > materialTable_.size()) {
      // Grows only when a scene shows more materials than ever before.
      std::vector<std::pair<const Material*, uint32_t>> old;
      old.swap(materialTable_);
      materialTable_.assign(old.size() * 2, {nullptr, 0});
      size_t m2 = materialTable_.size() - 1;
      for (const auto& o : old) {
        if (!o.first) continue;
        size_t j = MaterialHash(o.first) & m2;
        while (materialTable_[j].first) j = (j + 1) & m2;
        materialTable_[j] = o;
      }
    }
    // Taken from the list rather than from `e`, which dangles once growing has released the old
    // table.
    return static_cast<uint32_t>(frame.materials.size() - 1);
  }
}

void FrameBuilder::PlaceShadow(FrameDescription& frame, LightBox& box) const {
  const View& v = frame.view;
  const float d = kShadowDistance;
  // A sphere round the near part of the view: its size does not change as the camera
  // turns, and its centre snaps to whole texels, so shadow edges do not crawl.
  const float radius = std::sqrt(d * v.tanHalfX * d * v.tanHalfX + d * v.tanHalfY * d * v.tanHalfY + d * d * 0.25f) + 4;
  const Vec3 forward = frame.lightDir * -1.0f;
  // With the light nearly vertical, the cross product with world up would shrink towards zero and
  // leave no usable right axis.
  const Vec3 ref = std::fabs(forward.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  const Vec3 right = Vec3::Cross(ref, forward).Normalized();
  const Vec3 up = Vec3::Cross(forward, right);
  Vec3 c = v.pose.position + v.pose.forward * (d * 0.5f);
  const float texel = 2 * radius / static_cast<float>(frame.shadowMapSize);
  const float cx = Vec3::Dot(c, right), cy = Vec3::Dot(c, up);
  // Snaps along the light's right and up axes: with a texel of 0.1, cx = 3.27 becomes 3.2, so the
  // centre moves by -0.07. Depth needs no snapping, as it does not shift the texel grid.
  c += right * (std::floor(cx / texel) * texel - cx) + up * (std::floor(cy / texel) * texel - cy);
  box = {right, up, forward, c, radius};
  Mat4 lv;
  lv.at(0, 0) = right.x, lv.at(0, 1) = right.y, lv.at(0, 2) = right.z, lv.at(0, 3) = -Vec3::Dot(right, c);
  lv.at(1, 0) = up.x, lv.at(1, 1) = up.y, lv.at(1, 2) = up.z, lv.at(1, 3) = -Vec3::Dot(up, c);
  // The view looks down its negative z, hence the flipped signs. The near distance below is
  // negative, which puts the near plane behind the centre, towards the sun, to take in tall or
  // distant casters.
  lv.at(2, 0) = -forward.x, lv.at(2, 1) = -forward.y, lv.at(2, 2) = -forward.z, lv.at(2, 3) = Vec3::Dot(forward, c);
  frame.lightViewProj = Mat4::Ortho(-radius, radius, -radius, radius, -kShadowCasterReach, radius) * lv;
  Mat4 bias;
  // Maps clip coordinates from -1..1 to the 0..1 of a texture lookup: -1 * 0.5 + 0.5 = 0.
  bias.m[0] = bias.m[5] = bias.m[10] = 0.5f;
  bias.m[12] = bias.m[13] = bias.m[14] = 0.5f;
  frame.shadowMatrix = bias * frame.lightViewProj;
  frame.shadowTexel = texel;
}

void FrameBuilder::Add(FrameDescription& frame, const MeshRenderer& r, const Mat4& object, const LightBox& box) {
  Mat4 model = object * Mat4::Trs(r.offset, r.rotation, r.size);
  uint32_t meshSlot = meshes_.SlotOf(r, model);
  uint32_t matSlot = MaterialSlot(frame, *r.sharedMaterial);
  const FrameMaterial& mat = frame.materials[matSlot];
  Vec3 c0 = model.Column(0), c1 = model.Column(1), c2 = model.Column(2);
  float maxColumn = std::max({c0.Length(), c1.Length(), c2.Length()});
  // Takes the tighter of two bounds. For a unit cube scaled by (10, 1, 1) the first gives 0.866 *
  // 10 = 8.66, the second 0.5 * sqrt(102), about 5.05. The second relies on the mesh fitting a
  // unit cube about its origin.
  float radius = std::min(meshes_.Radius(meshSlot) * maxColumn,
                          0.5f * std::sqrt(c0.SqrLength() + c1.SqrLength() + c2.SqrLength()));
  Vec3 centre = model.Column(3);
  const View& v = frame.view;
  Vec3 cv = v.ToViewSpace(centre);
  // Moves just the culling bounds, in view and in world space, to where the bent object appears;
  // the stored model matrix stays unbent.
  if (mat.bend.x != 0 || mat.bend.y != 0) {
    Vec2 shift = BendAt(mat.bend, cv.z);
    cv.x += shift.x;
    cv.y += shift.y;
    centre += v.pose.right * shift.x + v.pose.up * shift.y;
    radius = BentRadius(mat.bend, cv.z, radius);
  }
  bool seen = v.SphereVisible(cv, radius);
  bool casts = false;
  if (frame.shadows && r.castShadow && !mat.transparent) {
    Vec3 d = centre - box.centre;
    float x = Vec3::Dot(d, box.right), y = Vec3::Dot(d, box.up), z = Vec3::Dot(d, box.forward);
    float reach = box.radius + radius;
    // An object outside the view can still throw a shadow into it, so this test is separate from
    // `seen`. With a box radius of 53 and an object radius of 2, z may run from -92 to 55.
    casts = std::fabs(x) <= reach && std::fabs(y) <= reach && z <= reach && z >= -kShadowCasterReach - radius;
  }
  if (!seen && !casts) return;
  // The loop below stores the top three matrix rows, twelve floats, which must match
  // kInstanceFloats for this division to give the right index.
  auto index = static_cast<uint32_t>(instances_.size() / kInstanceFloats);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) instances_.push_back(model.at(row, col));
  // The determinant's sign: one negative axis, as in scale (-1, 1, 1), flips the winding, while
  // two cancel out.
  bool mirrored = Vec3::Dot(c0, Vec3::Cross(c1, c2)) < 0;
  if (seen) items_.push_back({meshSlot, matSlot, index, cv.z, mat.transparent, mirrored});
  // Depth and mirroring are left neutral, so casters with equal mesh and material fall into one
  // batch. The instance data is shared with the visible item.
  if (casts) shadowItems_.push_back({meshSlot, matSlot, index, 0, false, false});
}

void FrameBuilder::Build(World& world, int width, int height, int shadowMapSize, FrameDescription& frame) {
  frame.width = width;
  frame.height = height;
  frame.shadowMapSize = shadowMapSize;
  frame.materials.clear();
  frame.instances.clear();
  frame.batches.clear();
  frame.shadowBatches.clear();
  // Must be cleared along with frame.materials, which its slots index. Keeping entries would also
  // risk matching a new material that reuses a freed address.
  std::fill(materialTable_.begin(), materialTable_.end(), std::pair<const Material*, uint32_t>{nullptr, 0});
  instances_.clear();
  items_.clear();
  shadowItems_.clear();
  texts_.clear();

  static const SceneLook kDefaultLook;
  const SceneLook* look = SceneLook::of(world);
  if (!look) look = &kDefaultLook;
  frame.ambient = look->ambient;
  frame.skyTop = look->skyTop;
  frame.skyHorizon = look->skyHorizon;
  frame.fogColor = look->fogColor;
  frame.fogStart = look->fogStart;
  // Keeps the fog range from collapsing when the end is at or before the start: 50 and 50 become
  // 50 and 50.001.
  frame.fogEnd = std::max(look->fogEnd, look->fogStart + 1e-3f);

  if (const Light* light = Light::mainOf(world)) {
    // lightDir points towards the sun, against the way the light travels; PlaceShadow turns it
    // round again.
    frame.lightDir = (light->transform().rotation() * Vec3::Forward()).Normalized() * -1.0f;
    frame.lightColor = Scaled(light->color, light->intensity);
  } else {
    frame.lightDir = Vec3{-0.35f, 0.8f, -0.45f}.Normalized();
    frame.lightColor = {1, 0.96f, 0.88f, 1};
  }

  const Camera* cam = Camera::mainOf(world);
  frame.hasCamera = cam != nullptr;
  const Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
  // Without a camera only the sky is drawn, seen from the origin.
  frame.view = cam ? cam->ViewFor(screen) : View::Make(Pose{}, 60, 0.3f, 400, screen.x, screen.y);
  // Needs the sun a little above the horizon: 0.02 is about 1.1 degrees.
  frame.shadows = cam && frame.lightDir.y > 0.02f;
  LightBox box;
  if (frame.shadows) PlaceShadow(frame, box);

  if (cam) {
    // An object's renderers are mostly enabled together and so sit side by side.
    const GameObject* last = nullptr;
    // Holds the matrix of the object in `last` and is rebuilt when the object changes, so each
    // renderer of a run reuses it.
    Mat4 object;
    for (const MeshRenderer* r : MeshRenderer::Enabled()) {
      // The enabled list spans all worlds, so those of others are skipped here.
      if (!r->enabled || !r->sharedMaterial || &r->world() != &world) continue;
      if (r->gameObject() != last) {
        last = r->gameObject();
        const Transform& t = r->transform();
        object = Mat4::Trs(t.position(), t.rotation(), t.lossyScale());
      }
      Add(frame, *r, object, box);
    }
    for (const TextMesh* t : TextMesh::Enabled())
      if (!t->text.empty() && &t->world() == &world) texts_.push_back(t);
  }

  SortAndBatch(items_, frame.batches);
  SortAndBatch(shadowItems_, frame.shadowBatches);
  // Without casters the shadow pass is dropped, and Count leaves it out too.
  if (frame.shadowBatches.empty()) frame.shadows = false;
  // Instances in draw order, so each batch reads one contiguous range.
  auto copy = [&](const std::vector<DrawItem>& list) {
    for (const DrawItem& it : list) {
      const float* src = &instances_[static_cast<size_t>(it.instance) * kInstanceFloats];
      frame.instances.insert(frame.instances.end(), src, src + kInstanceFloats);
    }
  };
  copy(items_);
  // Shadow batches count from their own list, so this base must be added: after 300 visible items,
  // a shadow batch with first 5 starts at instance 305. An object both seen and casting is copied
  // twice.
  frame.shadowInstanceBase = static_cast<uint32_t>(items_.size());
  copy(shadowItems_);
  LayOutQuads(world, frame);
  Count(frame);
}

void FrameBuilder::LayOutQuads(World& world, FrameDescription& frame) {
  frame.quadVertices.clear();
  frame.textBatches.clear();
  frame.uiBatches.clear();

  // 3D text: glyph quads laid out flat, then stood up facing the camera where the text
  // object is. A soft dark copy just behind keeps light digits readable on a bright sky;
  // an outline, when asked for, rings every glyph.
  const Pose& cam = frame.view.pose;
  for (const TextMesh* t : texts_) {
    glyphs_.clear();
    UiQuad icon;
    const bool hasIcon = !t->icon.empty() && SpriteQuad(t->icon, icon);
    // An icon forces left alignment because PlaceIcon expects text starting at x = 0 and applies
    // the real alignment itself.
    BuildTextQuads(t->text, kTextPixelSize, t->color, hasIcon ? kTextAlignLeft : AlignmentOf(t->alignment), glyphs_);
    // Text that yields no glyphs drops its icon as well.
    if (glyphs_.empty()) continue;
    if (hasIcon) PlaceIcon(*t, icon, glyphs_);
    const Transform& tr = t->transform();
    const Vec3 origin = tr.position();
    const Vec3 scale = tr.lossyScale();
    // World units per layout pixel: characterSize 1 gives 0.5 / 64, so a 64 pixel em stands half a
    // unit tall.
    const float s = t->characterSize * kTextWorldEm / kTextPixelSize;
    // Built on the camera's axes, so the object's own rotation has no effect; its x and y scale
    // do.
    const Vec3 right = cam.right * (s * scale.x), up = cam.up * (s * scale.y);
    const Vec3 behind = cam.forward * (0.02f * t->characterSize);
    const float drop = kTextPixelSize * 0.05f;
    const bool outlined = t->outlineColor.a > 0 && t->outlineWidth > 0;
    const float ring = t->outlineWidth * kTextPixelSize;
    auto put = [&](const UiQuad& q, Color c, float dx, float dy, Vec3 o) {
      const Vec3 corners[4] = {o + right * (q.x0 + dx) + up * (q.y0 + dy), o + right * (q.x1 + dx) + up * (q.y0 + dy),
                               o + right * (q.x1 + dx) + up * (q.y1 + dy), o + right * (q.x0 + dx) + up * (q.y1 + dy)};
      PutQuad(frame, frame.textBatches, UsablePage(q.texture), corners, q, c);
    };
    if (hasIcon) put(icon, icon.color, 0, 0, origin);
    // Order matters for blending: dark copy, then outline, then the glyphs on top.
    for (const UiQuad& q : glyphs_) put(q, {0.05f, 0.08f, 0.15f, q.color.a * 0.45f}, drop, -drop, origin + behind);
    if (outlined)
      for (Vec2 d : kOutlineRing)
        for (const UiQuad& q : glyphs_) {
          Color c = t->outlineColor;
          // Fades the outline with its glyph: 0.8 on a glyph of alpha 0.5 gives 0.4.
          c.a *= q.color.a;
          put(q, c, d.x * ring, d.y * ring, origin);
        }
    for (const UiQuad& q : glyphs_) put(q, q.color, 0, 0, origin);
  }

  const Vec2 screen{static_cast<float>(frame.width), static_cast<float>(frame.height)};
  BuildUiDrawList(world, screen, ui_);
  // Appended after the world's UI, so overlay quads come later in the draw order.
  if (overlay_) overlay_->AppendQuads(screen, ui_.quads);
  for (const UiQuad& q : ui_.quads) {
    const Vec3 corners[4] = {{q.x0, q.y0, 0}, {q.x1, q.y0, 0}, {q.x1, q.y1, 0}, {q.x0, q.y1, 0}};
    PutQuad(frame, frame.uiBatches, UsablePage(q.texture), corners, q, q.color);
  }
}

void FrameBuilder::Count(FrameDescription& frame) const {
  FrameDescription::Counts& n = frame.counts;
  n = {};
  auto meshes = [&](const std::vector<DrawBatch>& list, bool scenePass) {
    for (const DrawBatch& b : list) {
      ++n.drawCalls;
      // Divides before multiplying: 36 indices make 12 triangles, and 10 instances 120.
      n.triangles += meshes_.IndexCount(b.mesh) / 3 * static_cast<int>(b.count);
      // Counted in the scene pass alone, so a visible caster is not counted twice.
      if (scenePass) n.instances += static_cast<int>(b.count);
    }
  };
  if (frame.shadows) meshes(frame.shadowBatches, false);
  meshes(frame.batches, true);
  ++n.drawCalls;  // the sky: one triangle over the screen
  ++n.triangles;
  for (const auto* list : {&frame.textBatches, &frame.uiBatches})
    for (const QuadBatch& b : *list) {
      ++n.drawCalls;
      n.triangles += static_cast<int>(b.count * 2);
    }
}

}  // namespace engine::render
