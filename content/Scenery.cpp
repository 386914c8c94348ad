/*
 * Builds the surroundings of a track, city, snow or canyon by map index, from simple meshes that
 * share cached materials. Both entry points at the end pass the map's curve to SetLooksCurve, add
 * a Scenery child, seed a Dice and let one builder per map place the props. Platform scenery runs
 * from z = 0 to length, while a diorama is centred on z = 0. Materials are made through
 * NewMaterial, which records them so that BendAll can update them later. In the builders side is
 * -1 or 1, and -side points back at the track.
 */
#include "content/Scenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/GameObject.h"

namespace brisko::content {

using engine::GameObject;
using engine::MaterialRef;
using engine::MeshKind;
using engine::ProceduralTexture;
using engine::Vec3;

namespace looks {

engine::Color ColorOf(Rgb c, float alpha) { return {c.r, c.g, c.b, alpha}; }

namespace {

// Function-local, so the list exists as soon as the first material is made, even inside another
// static's initialiser. Entries are never removed, which lets BendAll reach looks that were made
// for an earlier map.
std::vector<MaterialRef>& Registry() {
  static std::vector<MaterialRef> materials;
  return materials;
}

// The curve last given to BendAll, and zero until then.
engine::Vec4& Bend() {
  static engine::Vec4 curve{};
  return curve;
}

// The emission takes red, green and blue from the colour but a fixed alpha of 1, so a lower alpha
// passed in changes the base colour only.
MaterialRef Glow(engine::Color c) {
  MaterialRef m = NewMaterial(c, ProceduralTexture::Glow);
  m->emission = {c.r, c.g, c.b, 1};
  m->unlit = true;
  m->transparent = true;
  m->specular = 0;
  return m;
}

MaterialRef Shiny(engine::Color c, float specular, engine::Color emission = {0, 0, 0, 1}) {
  MaterialRef m = NewMaterial(c);
  m->specular = specular;
  m->emission = emission;
  return m;
}

// Leaves specular as MakeMaterial set it; callers that want a duller or glossier surface set it
// afterwards, as ForMap does for the ground.
MaterialRef Textured(engine::Color c, ProceduralTexture t, engine::Color tint, engine::Vec2 scale) {
  MaterialRef m = NewMaterial(c, t);
  m->textureTint = tint;
  m->textureScale = scale;
  return m;
}

}  // namespace

// Works in either order with BendAll: the new material starts from the stored curve and is also
// listed, so it matches the older ones now and follows the next change. One made directly with
// engine::MakeMaterial would get neither.
MaterialRef NewMaterial(engine::Color color, ProceduralTexture texture) {
  MaterialRef m = engine::MakeMaterial(color, texture);
  m->SetVector("_QOffset", Bend());
  Registry().push_back(m);
  return m;
}

void BendAll(engine::Vec4 curve) {
  // Every look calls this as it is built; the materials only change with the map.
  if (Bend() == curve) return;
  // Stored as well as pushed out, because NewMaterial reads it for materials made after this call.
  Bend() = curve;
  for (const MaterialRef& m : Registry()) m->SetVector("_QOffset", curve);
}

// Each call adds another renderer, so one object can carry many parts. The turn applies to this
// part alone, and the returned reference lets a caller adjust it, as the lamps do to drop their
// shadow.
engine::MeshRenderer& AddMesh(GameObject& o, MeshKind mesh, Vec3 offset, Vec3 size, const MaterialRef& material,
                              Vec3 euler) {
  auto* r = o.AddComponent<engine::MeshRenderer>();
  r->mesh = mesh;
  r->offset = offset;
  r->size = size;
  r->rotation = engine::Quat::Euler(euler);
  r->sharedMaterial = material;
  return *r;
}

// Rounds the number of pieces up, so 60 becomes three pieces of 20 rather than two of 25 and a
// stub. The small subtraction keeps rounding noise just above a multiple of 25 from adding a
// piece, and the minimum of one avoids dividing by zero when the length is 0.
float PieceLength(float length) {
  const float pieces = std::max(1.0f, std::ceil(length / kBendPiece - 1e-3f));
  return length / pieces;
}

float AlongTrack(GameObject& o, MeshKind mesh, Vec3 nearCentre, engine::Vec2 crossSize, float length,
                 const MaterialRef& material) {
  const float piece = PieceLength(length);
  // Stopping half a piece early absorbs the error that builds up in z, so there is neither an
  // extra piece nor a missing one. For 60 the steps are 0, 20 and 40, with centres at 10, 30 and
  // 50; a length of 0 draws nothing.
  for (float z = 0; z < length - piece * 0.5f; z += piece)
    AddMesh(o, mesh, nearCentre + Vec3{0, 0, z + piece / 2}, {crossSize.x, crossSize.y, piece}, material);
  return piece;
}

// Filled once, on the first call. The materials are shared, so a change made through one of these
// refs shows on every object that uses it.
const CommonMaterials& Common() {
  static const CommonMaterials kCommon = [] {
    CommonMaterials c;
    c.dark = Shiny({0.16f, 0.17f, 0.22f, 1}, 0.3f);
    c.white = Shiny({0.96f, 0.96f, 0.98f, 1}, 0.3f);
    c.metal = Shiny({0.76f, 0.79f, 0.85f, 1}, 0.9f);
    c.headlight = Shiny({1.0f, 0.97f, 0.86f, 1}, 0, {1.0f, 0.92f, 0.65f, 1});
    c.headlight->unlit = true;
    c.flame = Shiny({1.0f, 0.62f, 0.15f, 1}, 0, {1.0f, 0.55f, 0.1f, 1});
    c.flame->unlit = true;
    c.magnetRed = Shiny({0.93f, 0.12f, 0.14f, 1}, 0.6f, {0.28f, 0.03f, 0.03f, 1});
    c.clockBlue = Shiny({0.22f, 0.52f, 1.0f, 1}, 0.6f, {0.05f, 0.18f, 0.45f, 1});
    c.glass = Shiny({0.72f, 0.92f, 1.0f, 0.55f}, 0.9f, {0.2f, 0.35f, 0.45f, 1});
    c.glass->transparent = true;
    c.tankOrange = Shiny({1.0f, 0.55f, 0.1f, 1}, 0.6f, {0.25f, 0.1f, 0, 1});
    c.glowRed = Glow({1.0f, 0.3f, 0.25f, 1});
    c.glowBlue = Glow({0.35f, 0.72f, 1.0f, 1});
    c.glowOrange = Glow({1.0f, 0.7f, 0.15f, 1});
    // Bands across the bar: the bar's mesh lies on its side, so horizontal bands stand up.
    c.hazard = Textured({0.92f, 0.13f, 0.1f, 1}, ProceduralTexture::Stripes, {0.97f, 0.97f, 0.97f, 1}, {1, 6});
    c.sign = Shiny({1.0f, 0.82f, 0.1f, 1}, 0.3f, {0.22f, 0.16f, 0, 1});
    c.rampDeck = Textured({1.0f, 0.8f, 0.1f, 1}, ProceduralTexture::Stripes, {0.15f, 0.15f, 0.18f, 1}, {1, 10});
    // The train colours must be made before the window looks below, which read them so that glazed
    // and plain flanks match.
    c.trainRed = Shiny({0.86f, 0.16f, 0.13f, 1}, 0.45f);
    c.trainGreen = Shiny({0.1f, 0.6f, 0.32f, 1}, 0.45f);
    // Lit windows, several along each flank.
    c.windowsRed = Textured(c.trainRed->color, ProceduralTexture::Windows, {1.0f, 0.93f, 0.62f, 1}, {8, 1});
    c.windowsGreen = Textured(c.trainGreen->color, ProceduralTexture::Windows, {1.0f, 0.93f, 0.62f, 1}, {8, 1});
    c.windowsRed->specular = c.windowsGreen->specular = 0.45f;
    return c;
  }();
  return kCommon;
}

// Each map's table is made on first use and never replaced, so the returned reference stays valid.
// The style's colours are read only at that moment: a later style with the same map index gets the
// table already made.
const MapMaterials& ForMap(const MapStyle& style) {
  static std::array<std::unique_ptr<MapMaterials>, kMapCount> cache;
  auto& slot = cache[static_cast<size_t>(style.map) % cache.size()];
  if (slot) return *slot;
  slot = std::make_unique<MapMaterials>();
  MapMaterials& m = *slot;
  // Index 1 is snow, 2 is canyon and anything else takes the city's branch. The switches in the
  // two entry points split the maps the same way, and must, since a builder needs the refs its own
  // branch fills.
  const bool snow = style.map == 1, canyon = style.map == 2;
  const engine::Color groundTint = snow     ? engine::Color{0.82f, 0.86f, 0.95f, 1}
                                   : canyon ? engine::Color{0.66f, 0.44f, 0.28f, 1}
                                            : engine::Color{0.33f, 0.31f, 0.3f, 1};
  m.ground = Textured(ColorOf(style.ground), ProceduralTexture::Noise, groundTint, {3, 3});
  m.ground->specular = snow ? 0.3f : 0.08f;
  m.rail = Shiny(ColorOf(style.rail), 0.85f);
  const engine::Color kerb = snow     ? engine::Color{0.72f, 0.78f, 0.88f, 1}
                             : canyon ? engine::Color{0.70f, 0.50f, 0.34f, 1}
                                      : engine::Color{0.66f, 0.62f, 0.57f, 1};
  m.kerb = Shiny(kerb, 0.15f);
  if (canyon) {
    m.sand = Textured({0.93f, 0.72f, 0.46f, 1}, ProceduralTexture::Noise, {0.78f, 0.55f, 0.34f, 1}, {5, 5});
    m.sand->specular = 0.05f;
    // Rock in layers: the canyon's walls show their strata as bands of red and ochre.
    m.rockRed = Textured(ColorOf(style.scenery), ProceduralTexture::Stripes, {0.60f, 0.26f, 0.17f, 1}, {1, 5});
    m.rockRed->specular = 0.05f;
    m.rockBand = Textured({0.86f, 0.50f, 0.28f, 1}, ProceduralTexture::Noise, {0.72f, 0.40f, 0.24f, 1}, {3, 3});
    m.rockBand->specular = 0.05f;
    m.rockPale = Shiny({0.93f, 0.78f, 0.58f, 1}, 0.05f);
    m.cactus = Shiny({0.30f, 0.52f, 0.30f, 1}, 0.2f);
    m.timber = Textured({0.52f, 0.38f, 0.26f, 1}, ProceduralTexture::Planks, {0.36f, 0.25f, 0.17f, 1}, {1, 3});
  } else if (!snow) {
    m.brickRed = Textured({0.74f, 0.3f, 0.22f, 1}, ProceduralTexture::Bricks, {0.86f, 0.78f, 0.7f, 1}, {6, 12});
    m.brickSand = Textured({0.92f, 0.72f, 0.46f, 1}, ProceduralTexture::Bricks, {0.97f, 0.9f, 0.8f, 1}, {6, 12});
    m.plaster = Shiny(ColorOf(style.scenery), 0.1f);
    m.facade = Textured({0.96f, 0.88f, 0.74f, 1}, ProceduralTexture::Windows, {1.0f, 0.84f, 0.45f, 1}, {4, 6});
  } else {
    m.snow = Textured({0.95f, 0.97f, 1.0f, 1}, ProceduralTexture::Noise, {0.8f, 0.87f, 0.98f, 1}, {4, 4});
    m.snow->specular = 0.35f;
    m.pine = Shiny(ColorOf(style.scenery), 0.1f);
    m.wood = Shiny({0.36f, 0.27f, 0.22f, 1}, 0.1f);
    // Slate-blue log cabins keep the snowy map's palette cool.
    m.cabin = Textured({0.4f, 0.52f, 0.72f, 1}, ProceduralTexture::Planks, {0.26f, 0.34f, 0.5f, 1}, {1, 5});
  }
  return m;
}

}  // namespace looks

namespace {

using namespace looks;

// A small hash-driven sequence: the same variant always lays the same scenery, and the
// game's random service (which drives play) is left alone.
class Dice {
 public:
  explicit Dice(uint32_t seed) : state_(seed * 0x9E3779B9u + 0x7F4A7C15u) {}
  // Each call moves the state on by a fixed odd step and scrambles a copy of it. Only the top 24
  // bits are kept, which a float holds exactly, so the result is at least 0 and below 1. Since all
  // props draw from one sequence, an added or removed draw changes everything placed after it.
  float Next() {
    state_ += 0x6D2B79F5u;
    uint32_t z = state_;
    z = (z ^ (z >> 15)) * (z | 1u);
    z ^= z + (z ^ (z >> 7)) * (z | 61u);
    return static_cast<float>((z ^ (z >> 14)) >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
  // Gives 0 to count - 1: with a count of 3, a draw of 0.7 becomes 2.1 and so 2. The min holds the
  // top index even if the product were to round up to count.
  int Pick(int count) { return std::min(count - 1, static_cast<int>(Next() * static_cast<float>(count))); }

 private:
  uint32_t state_;
};

// The ground's edge is at 15.5 either side; scenery starts beyond it.
constexpr float kEdge = 1.5f * kLaneSpacing + 5;

// The post stands just beyond the ground's edge, and -side makes the arm and the lamp reach back
// over the track. Each upright's centre is at half its height, which puts its foot at y = 0.
void LampPost(GameObject& parent, float side, float z, const MaterialRef& pole, const MaterialRef& lamp) {
  GameObject* o = parent.CreateChild("Lamp Post");
  o->transform().SetLocalPosition({side * (kEdge + 1.2f), 0, z});
  AddMesh(*o, MeshKind::Cylinder, {0, 3.4f, 0}, {0.28f, 6.8f, 0.28f}, pole);
  AddMesh(*o, MeshKind::Box, {-side * 0.8f, 6.7f, 0}, {1.8f, 0.16f, 0.16f}, pole);
  AddMesh(*o, MeshKind::Box, {-side * 1.55f, 6.55f, 0}, {0.7f, 0.22f, 0.45f}, lamp).castShadow = false;
}

// `inner`: the x of the face the track sees; by default behind the pavement and the lamps.
void CityBuilding(GameObject& parent, Dice& dice, float side, float z, float length, const MapMaterials& m,
                  float inner = kEdge + 8.5f) {
  const CommonMaterials& c = Common();
  const float depth = dice.Range(11, 17);
  // Eight possible heights, from 12 to 40 in steps of 4. The window panel runs from 3.75 up to
  // 0.75 below the roof, so even the lowest house has room for it above the shop sign.
  const float height = 12 + 4 * static_cast<float>(dice.Pick(8));
  GameObject* o = parent.CreateChild("Building");
  // Adding half the depth keeps the track-side face at inner whatever depth was drawn; z is the
  // near end, so half the length is added too.
  o->transform().SetLocalPosition({side * (inner + depth / 2), 0, z + length / 2});
  const MaterialRef* walls[] = {&m.brickRed, &m.brickSand, &m.plaster};
  const MaterialRef& wall = *walls[dice.Pick(3)];
  AddMesh(*o, MeshKind::Box, {0, height / 2, 0}, {depth, height, length}, wall);
  // Windows on the face the track sees, from the first floor up.
  AddMesh(*o, MeshKind::Box, {-side * (depth / 2 + 0.05f), height / 2 + 1.5f, 0}, {0.12f, height - 4.5f, length - 2},
          m.facade);
  AddMesh(*o, MeshKind::Box, {0, height + 0.3f, 0}, {depth + 0.6f, 0.6f, length + 0.6f}, c.dark);
  switch (dice.Pick(3)) {
    case 0:  // a water tank on legs
      AddMesh(*o, MeshKind::Cylinder, {side * depth * 0.15f, height + 2.2f, length * 0.2f}, {2.6f, 3, 2.6f},
              m.brickSand);
      break;
    case 1:  // a lit shop sign over the ground floor
      AddMesh(*o, MeshKind::Box, {-side * (depth / 2 + 0.3f), 2.6f, 0}, {0.3f, 1.2f, length * 0.6f}, c.headlight)
          .castShadow = false;
      break;
    default:  // an awning
      AddMesh(*o, MeshKind::Box, {-side * (depth / 2 + 0.9f), 3.2f, 0}, {1.8f, 0.2f, length - 3}, c.trainRed);
      break;
  }
}

void BuildCity(GameObject& root, const MapStyle& style, float length, Dice& dice) {
  const MapMaterials& m = looks::ForMap(style);
  const CommonMaterials& c = Common();
  for (float side : {-1.0f, 1.0f}) {
    GameObject* walk = root.CreateChild("Pavement");
    AlongTrack(*walk, MeshKind::Box, {side * (kEdge + 6), 0.15f, 0}, {12, 0.3f}, length, m.kerb);
    // Starting at half the spacing keeps the rhythm across a seam: on platforms of length 100 the
    // last lamp is at 87.5 and the next platform's first is 25 further on.
    for (float z = 12.5f; z < length; z += 25) LampPost(root, side, z, c.dark, c.headlight);
    for (float z = dice.Range(0, 4); z < length - 8;) {
      // The last building is cut to end at the platform's end, so it does not poke into the next
      // one. The loop stops 8 short, so a cut building is still longer than 8 and its narrower
      // windows and awning keep a positive length.
      const float w = std::min(dice.Range(12, 22), length - z);
      CityBuilding(root, dice, side, z, w, m);
      z += w + dice.Range(1.5f, 4);
    }
    // The skyline behind, taller and plainer, for depth in the fog.
    for (float z = dice.Range(0, 10); z < length; z += dice.Range(26, 40)) {
      GameObject* far = root.CreateChild("Skyline");
      const float h = dice.Range(35, 75), w = dice.Range(14, 24);
      AddMesh(*far, MeshKind::Box, {side * dice.Range(55, 75), h / 2, z}, {w, h, w},
              dice.Pick(2) ? m.plaster : m.brickSand);
    }
  }
}

void Pine(GameObject& parent, const MapMaterials& m, Vec3 at, float scale) {
  GameObject* o = parent.CreateChild("Pine");
  o->transform().SetLocalPosition(at);
  const float s = scale;
  AddMesh(*o, MeshKind::Cylinder, {0, 0.8f * s, 0}, {0.55f * s, 1.6f * s, 0.55f * s}, m.wood);
  AddMesh(*o, MeshKind::Cone, {0, 3.2f * s, 0}, {3.8f * s, 4.2f * s, 3.8f * s}, m.pine);
  AddMesh(*o, MeshKind::Cone, {0, 5.6f * s, 0}, {2.7f * s, 3.4f * s, 2.7f * s}, m.pine);
  AddMesh(*o, MeshKind::Cone, {0, 7.0f * s, 0}, {1.3f * s, 1.4f * s, 1.3f * s}, m.snow);
}

void Cabin(GameObject& parent, const MapMaterials& m, float side, float z, float turn) {
  const CommonMaterials& c = Common();
  GameObject* o = parent.CreateChild("Cabin");
  o->transform().SetLocalPosition({side * (kEdge + 11), 0, z});
  o->transform().SetLocalRotation(engine::Quat::Euler({0, turn, 0}));
  AddMesh(*o, MeshKind::Box, {0, 2, 0}, {7, 4, 8}, m.cabin);
  // A gable of two snowy slabs.
  AddMesh(*o, MeshKind::Box, {-1.9f, 4.9f, 0}, {4.6f, 0.45f, 8.8f}, m.snow, {0, 0, 35});
  // Offset and tilt belong together: at 35 degrees half a slab reaches about 1.88 sideways, so
  // slabs centred 1.9 either side meet at the ridge, and their outer ends overhang the walls at
  // 3.5. Change one and the other has to follow.
  AddMesh(*o, MeshKind::Box, {1.9f, 4.9f, 0}, {4.6f, 0.45f, 8.8f}, m.snow, {0, 0, -35});
  AddMesh(*o, MeshKind::Box, {-side * 3.55f, 2.2f, 0}, {0.12f, 1.4f, 2.2f}, c.headlight).castShadow = false;
  AddMesh(*o, MeshKind::Box, {1.6f, 5.9f, 2}, {0.8f, 1.8f, 0.8f}, c.dark);
}

void BuildSnow(GameObject& root, const MapStyle& style, float length, Dice& dice) {
  const MapMaterials& m = looks::ForMap(style);
  const CommonMaterials& c = Common();
  for (float side : {-1.0f, 1.0f}) {
    GameObject* field = root.CreateChild("Snow Field");
    AlongTrack(*field, MeshKind::Box, {side * (kEdge + 14), 0.1f, 0}, {28, 0.4f}, length, m.snow);
    for (float z = dice.Range(4, 12); z < length; z += dice.Range(14, 22)) {
      GameObject* bank = root.CreateChild("Snow Bank");
      AddMesh(*bank, MeshKind::Sphere, {side * (kEdge + 0.8f), 0, z}, {2.6f, 1.4f, dice.Range(4, 7)}, m.snow);
    }
    for (float z = 20; z < length; z += 40) LampPost(root, side, z, c.dark, c.headlight);
    // Cabin positions are settled before any pine is planted, because the pine loop tests against
    // all of them. The array's size caps a side at four cabins, however long the platform is.
    std::array<float, 4> cabins{};
    size_t cabinCount = 0;
    for (float z = dice.Range(20, 80); z < length - 6 && cabinCount < cabins.size(); z += dice.Range(70, 110))
      cabins[cabinCount++] = z;
    for (size_t i = 0; i < cabinCount; ++i) Cabin(root, m, side, cabins[i], dice.Range(-12, 12));
    for (float z = dice.Range(0, 5); z < length; z += dice.Range(7, 12)) {
      // Only the filled entries are tested. The unused ones hold 0 and would otherwise keep pines
      // away from the platform's start.
      const bool clear = std::none_of(cabins.begin(), cabins.begin() + static_cast<std::ptrdiff_t>(cabinCount),
                                      [z](float at) { return std::abs(z - at) < 7; });
      if (!clear) continue;
      Pine(root, m, {side * (kEdge + dice.Range(3, 16)), 0, z}, dice.Range(0.8f, 1.45f));
    }
    // Far mountains, pale in the fog.
    for (float z = dice.Range(0, 20); z < length; z += dice.Range(45, 70)) {
      GameObject* peak = root.CreateChild("Mountain");
      const float h = dice.Range(40, 70);
      AddMesh(*peak, MeshKind::Cone, {side * dice.Range(70, 100), h / 2, z}, {h * 1.4f, h, h * 1.4f}, m.snow);
    }
  }
}

void CityDiorama(GameObject& root, const MapStyle& style, float length, Dice& dice) {
  const MapMaterials& m = looks::ForMap(style);
  const CommonMaterials& c = Common();
  for (float side : {-1.0f, 1.0f}) {
    for (float z : {-0.4f * length, 0.4f * length}) LampPost(root, side, z, c.dark, c.headlight);
    // The two houses span -21 to -1 and 1 to 21 whatever the length, leaving a gap of 2 in the
    // middle. They stand closer than on a platform, with their faces at kEdge + 4 instead of kEdge
    // + 8.5.
    CityBuilding(root, dice, side, -21, 20, m, kEdge + 4);
    CityBuilding(root, dice, side, 1, 20, m, kEdge + 4);
  }
}

void SnowDiorama(GameObject& root, const MapStyle& style, float length, float radius, Dice& dice) {
  const MapMaterials& m = looks::ForMap(style);
  const CommonMaterials& c = Common();
  const float half = length / 2;
  for (float side : {-1.0f, 1.0f}) {
    GameObject* bank = root.CreateChild("Snow Bank");
    AddMesh(*bank, MeshKind::Sphere, {side * (kEdge + 0.8f), 0, -side * half * 0.5f}, {2.6f, 1.4f, 6}, m.snow);
    LampPost(root, side, side * half * 0.6f, c.dark, c.headlight);
    // The sign of side also flips z, so the cabins stand diagonally opposite each other, at 12 on
    // one side and -12 on the other. The banks and lamps are mirrored the same way.
    const float cabin = side * 12;
    Cabin(root, m, side, cabin, dice.Range(-12, 12));
    for (float z = -half; z < half; z += 7) {
      const float x = kEdge + dice.Range(3, 12);
      // Skips pines that would crowd the cabin or overhang the round base, with 3 added to both
      // distances as a margin. A pine at x = 20, z = 21 measures about 33.2, so it needs a radius
      // at least that large.
      if (std::abs(z - cabin) < 8 || std::hypot(x + 3, std::abs(z) + 3) > radius) continue;
      Pine(root, m, {side * x, 0, z}, dice.Range(0.8f, 1.2f));
    }
  }
}

// A telegraph pole: the desert line has wires instead of street lamps.
void TelegraphPole(GameObject& parent, float side, float z, const MapMaterials& m) {
  GameObject* o = parent.CreateChild("Telegraph Pole");
  o->transform().SetLocalPosition({side * (kEdge + 1.5f), 0, z});
  AddMesh(*o, MeshKind::Cylinder, {0, 4.5f, 0}, {0.36f, 9, 0.36f}, m.timber);
  AddMesh(*o, MeshKind::Box, {0, 8.2f, 0}, {3.2f, 0.28f, 0.28f}, m.timber);
  AddMesh(*o, MeshKind::Box, {0, 7.2f, 0}, {2.2f, 0.24f, 0.24f}, m.timber);
}

// A saguaro: a ribbed trunk and one or two arms that bend up.
void Cactus(GameObject& parent, const MapMaterials& m, Vec3 at, float scale, int arms) {
  GameObject* o = parent.CreateChild("Cactus");
  o->transform().SetLocalPosition(at);
  const float s = scale;
  AddMesh(*o, MeshKind::Capsule, {0, 2.4f * s, 0}, {0.9f * s, 4.8f * s, 0.9f * s}, m.cactus);
  // The first arm goes to +x and the second to -x, higher up. Each is a capsule laid flat as the
  // elbow plus an upright one at its outer end. A third arm would coincide with the second, so
  // pass at most 2.
  for (int i = 0; i < arms; ++i) {
    const float side = i == 0 ? 1.0f : -1.0f;
    const float y = (i == 0 ? 2.2f : 2.9f) * s;
    AddMesh(*o, MeshKind::Capsule, {side * 0.65f * s, y, 0}, {0.55f * s, 1.375f * s, 0.55f * s}, m.cactus, {0, 0, 90});
    AddMesh(*o, MeshKind::Capsule, {side * 1.1f * s, y + 0.8f * s, 0}, {0.6f * s, 1.5f * s, 0.6f * s}, m.cactus);
  }
}

// A wall of layered rock beside the track: stacked slabs, each a little set back, so the
// strata show as terraces.
void CanyonWall(GameObject& parent, Dice& dice, float side, float z, float length, const MapMaterials& m, float inner,
                int maxLayers = 3, float maxDepth = 22) {
  GameObject* o = parent.CreateChild("Canyon Wall");
  const float depth = dice.Range(14, maxDepth);
  o->transform().SetLocalPosition({side * (inner + depth / 2), 0, z + length / 2});
  const MaterialRef* layers[] = {&m.rockRed, &m.rockBand, &m.rockRed};
  float y = 0, inset = 0;
  // The draw gives two or three layers and the cap comes after it, so a wall held to two still
  // uses up one number.
  const int count = std::min(maxLayers, 2 + dice.Pick(2));
  for (int i = 0; i < count; ++i) {
    const float h = dice.Range(7, 13);
    // Moving the centre out by half the inset while cutting the depth by all of it leaves the back
    // face flush and moves only the front. With depth 16 and inset 4, the front goes from 8 to 4
    // before the centre and the back stays 8 behind it.
    AddMesh(*o, MeshKind::Box, {side * inset / 2, y + h / 2, 0}, {depth - inset, h, length - inset * 0.5f},
            *layers[i % 3]);
    y += h;
    // Three layers add up to at most 13.5, less than the smallest depth of 14, so the slabs and
    // the cap keep a positive depth. Check that sum before raising the step or the layer count.
    inset += dice.Range(2, 4.5f);
  }
  AddMesh(*o, MeshKind::Box, {side * inset / 2, y + 0.4f, 0}, {depth - inset + 0.6f, 0.8f, length - inset * 0.5f},
          m.rockPale);
}

void Boulder(GameObject& parent, const MapMaterials& m, Vec3 at, float size) {
  GameObject* o = parent.CreateChild("Boulder");
  o->transform().SetLocalPosition(at);
  AddMesh(*o, MeshKind::Sphere, {0, size * 0.3f, 0}, {size * 1.3f, size * 0.9f, size}, m.rockBand);
}

// A water tower for the steam engines of old, on four legs.
void WaterTower(GameObject& parent, const MapMaterials& m, float side, float z) {
  const CommonMaterials& c = Common();
  GameObject* o = parent.CreateChild("Water Tower");
  o->transform().SetLocalPosition({side * (kEdge + 7), 0, z});
  for (float lx : {-1.6f, 1.6f})
    for (float lz : {-1.6f, 1.6f}) AddMesh(*o, MeshKind::Box, {lx, 3.5f, lz}, {0.35f, 7, 0.35f}, m.timber);
  // The parts stack without gaps: legs from 0 to 7, tank from 7 to 11, roof from there to 12.6.
  AddMesh(*o, MeshKind::Cylinder, {0, 9, 0}, {4.6f, 4, 4.6f}, m.timber);
  AddMesh(*o, MeshKind::Cone, {0, 11.8f, 0}, {5, 1.6f, 5}, c.dark);
  AddMesh(*o, MeshKind::Box, {-side * 2.6f, 8, 0}, {2.2f, 0.3f, 0.3f}, c.metal);
}

void BuildCanyon(GameObject& root, const MapStyle& style, float length, Dice& dice) {
  const MapMaterials& m = looks::ForMap(style);
  for (float side : {-1.0f, 1.0f}) {
    GameObject* sand = root.CreateChild("Sand");
    AlongTrack(*sand, MeshKind::Box, {side * (kEdge + 15), 0.1f, 0}, {30, 0.4f}, length, m.sand);
    for (float z = 10; z < length; z += 40) TelegraphPole(root, side, z, m);
    // Stands for no tower: it is so far from any z of the platform that the distance test below
    // never skips a prop because of it.
    float tower = -100;
    if (dice.Next() < 0.5f) {
      tower = dice.Range(30, length - 30);
      WaterTower(root, m, side, tower);
    }
    // Sparse: a capsule and a sphere are among the meshes with the most triangles.
    for (float z = dice.Range(2, 8); z < length; z += dice.Range(20, 32)) {
      if (std::abs(z - tower) < 7) continue;
      const float x = side * (kEdge + dice.Range(2.5f, 12));
      if (dice.Next() < 0.6f)
        Cactus(root, m, {x, 0, z}, dice.Range(0.8f, 1.4f), 1 + dice.Pick(2));
      else
        Boulder(root, m, {x, 0, z}, dice.Range(1.2f, 3));
    }
    for (float z = dice.Range(0, 6); z < length - 10;) {
      const float w = std::min(dice.Range(24, 44), length - z);
      // The nearest wall face is at kEdge + 16, behind the cacti and boulders, which are placed no
      // further out than kEdge + 12. The loop's limit keeps each wall longer than 10, enough for
      // the terraces to shorten it.
      CanyonWall(root, dice, side, z, w, m, kEdge + dice.Range(16, 24));
      z += w + dice.Range(4, 14);
    }
    // Mesas far off, flat-topped, pale in the dust.
    for (float z = dice.Range(0, 20); z < length; z += dice.Range(50, 80)) {
      GameObject* mesa = root.CreateChild("Mesa");
      const float h = dice.Range(30, 55), w = dice.Range(30, 50);
      const float x = side * dice.Range(80, 110);
      AddMesh(*mesa, MeshKind::Cylinder, {x, h / 2, z}, {w, h, w * 0.8f}, m.rockRed);
      // The cap is 1 thick and centred 0.5 above the top, so it rests on the mesa, and it is 1
      // wider to form a rim.
      AddMesh(*mesa, MeshKind::Cylinder, {x, h + 0.5f, z}, {w + 1, 1, w * 0.8f + 1}, m.rockPale);
    }
  }
}

// Only the walls draw from the dice; the other props have fixed places scaled to the length. The
// walls are held to two layers and a depth of 15, which keeps them smaller than on a platform.
void CanyonDiorama(GameObject& root, const MapStyle& style, float length, Dice& dice) {
  const MapMaterials& m = looks::ForMap(style);
  const float half = length / 2;
  for (float side : {-1.0f, 1.0f}) {
    TelegraphPole(root, side, -side * half * 0.7f, m);
    Cactus(root, m, {side * (kEdge + 3), 0, side * half * 0.55f}, 1.1f, 2);
    Cactus(root, m, {side * (kEdge + 8), 0, -side * half * 0.6f}, 0.8f, 1);
    Boulder(root, m, {side * (kEdge + 5), 0, side * half * 0.85f}, 2.2f);
    CanyonWall(root, dice, side, -14, 24, m, kEdge + 4, 2, 15);
  }
  WaterTower(root, m, -1, 22);
}

}  // namespace

void BuildDioramaScenery(GameObject& stage, const MapStyle& style, float length, float radius) {
  SetLooksCurve(style.curve);
  const MapMaterials& m = looks::ForMap(style);
  GameObject* root = stage.CreateChild("Scenery");
  // Chosen by map because ForMap fills only that map's scenery refs; the sand ref, for example, is
  // null on the snowy map. The kerb is made for every map and serves the city.
  const MaterialRef& land = style.map == 1 ? m.snow : style.map == 2 ? m.sand : m.kerb;
  // The disc is 0.1 thick and centred 0.05 down, so its top lies at y = 0, where the props stand.
  AddMesh(*root, MeshKind::Cylinder, {0, -0.05f, 0}, {2 * radius, 0.1f, 2 * radius}, land);
  // No variant goes into the seed, so a map's diorama starts from the same numbers each time: 7
  // for map 0, 138 for map 1.
  Dice dice(static_cast<uint32_t>(style.map) * 131u + 7u);
  switch (style.map) {
    case 1: SnowDiorama(*root, style, length, radius, dice); break;
    case 2: CanyonDiorama(*root, style, length, dice); break;
    default: CityDiorama(*root, style, length, dice); break;
  }
}

void BuildSceneryFor(GameObject& platform, const MapStyle& style, float length, int variant) {
  SetLooksCurve(style.curve);
  GameObject* root = platform.CreateChild("Scenery");
  // The large odd multiplier spreads neighbouring variants over the whole 32-bit range, and the
  // map term gives each map its own sequence for the same variant. The arithmetic is unsigned, so
  // overflow simply wraps; variant 0 on map 1 gives 98.
  Dice dice(static_cast<uint32_t>(variant) * 2654435761u + static_cast<uint32_t>(style.map) * 97u + 1u);
  switch (style.map) {
    case 1: BuildSnow(*root, style, length, dice); break;
    case 2: BuildCanyon(*root, style, length, dice); break;
    default: BuildCity(*root, style, length, dice); break;
  }
}

}  // namespace brisko::content
