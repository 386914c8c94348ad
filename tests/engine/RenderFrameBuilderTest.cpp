// The GL-free frame builder: what a world turns into before any GL call (culling, batching,
// instance order, materials, shadows, counts).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/FrameBuilder.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiDrawList.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::MaterialRef;
using engine::MeshKind;
using engine::MeshRenderer;
using engine::Quat;
using engine::Vec3;
using engine::render::DrawBatch;
using engine::render::FrameBuilder;
using engine::render::FrameDescription;
using engine::render::kInstanceFloats;

// Builds small worlds, turns them into a FrameDescription with FrameBuilder and inspects the
// result without making a GL call. Batches refer by index into the description's shared material
// and instance arrays, so the checks follow those indices instead of expecting fixed positions for
// materials. The fixture supplies a main camera and a sun; the tests add renderers through Put and
// then call Build. Switching off the camera or turning the sun upwards shows which parts of the
// frame depend on them.
constexpr int kW = 540, kH = 960;

class FrameBuilderTest : public ::testing::Test {
 protected:
  // The camera sits at z = -10 and keeps its default rotation, so objects at positive z are ahead
  // of it. The sun is pitched 50 degrees down, which lets the frame have shadows until a test
  // changes it.
  FrameBuilderTest() {
    camera = world.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0, 5, -10});
    camera->AddComponent<Camera>();
    GameObject* sun = world.CreateObject("Sun");
    sun->transform().SetRotation(Quat::Euler({50, 30, 0}));
    sun->AddComponent<engine::Light>();
  }

  // Rotation and scale stay at their defaults, so tests can recognise an instance by its position
  // alone. A null material is accepted and is itself one of the tested cases.
  MeshRenderer* Put(Vec3 at, const MaterialRef& m, MeshKind kind = MeshKind::Box) {
    GameObject* o = world.CreateObject("Thing");
    o->transform().SetPosition(at);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = kind;
    r->sharedMaterial = m;
    return r;
  }

  // Each call fills a new description, but the builder is kept for the whole test, so a second
  // Build also shows that nothing is carried over from the first frame.
  FrameDescription Build() {
    FrameDescription f;
    builder.Build(world, kW, kH, FrameBuilder::kShadowMapSmall, f);
    return f;
  }

  // The translation of instance `i` (rows of a 3x4 matrix).
  static Vec3 InstanceAt(const FrameDescription& f, size_t i) {
    // The index counts whole instances, hence the multiplication by the floats per instance.
    // Elements 3, 7 and 11 end the three rows of four and hold x, y and z.
    const float* m = &f.instances[i * kInstanceFloats];
    return {m[3], m[7], m[11]};
  }

  engine::World world;
  GameObject* camera = nullptr;
  FrameBuilder builder;
};

TEST_F(FrameBuilderTest, SharedMeshAndMaterialDrawAsOneBatchWhoseInstancesAreItsOwn) {
  MaterialRef red = engine::MakeMaterial({1, 0, 0, 1});
  MaterialRef blue = engine::MakeMaterial({0, 0, 1, 1});
  // Depths are added out of order, so the near to far order checked below has to come from the
  // builder.
  for (float z : {30.0f, 10.0f, 20.0f}) Put({0, 0, z}, red);
  Put({3, 0, 15}, blue);
  Put({-3, 0, 15}, red, MeshKind::Sphere);

  FrameDescription f = Build();
  // Red boxes, the blue box and the red sphere: a different mesh splits a batch even when the
  // material is shared.
  ASSERT_EQ(f.batches.size(), 3u);
  int boxesOfRed = 0;
  for (const DrawBatch& b : f.batches) {
    const Vec3 colour{f.materials[b.material].color.r, 0, f.materials[b.material].color.b};
    if (b.count == 3) {
      ++boxesOfRed;
      EXPECT_EQ(colour.x, 1);
      // The batch reads its own three instances, near to far.
      EXPECT_FLOAT_EQ(InstanceAt(f, b.first).z, 10);
      EXPECT_FLOAT_EQ(InstanceAt(f, b.first + 1).z, 20);
      EXPECT_FLOAT_EQ(InstanceAt(f, b.first + 2).z, 30);
    } else {
      EXPECT_EQ(b.count, 1u);
    }
  }
  // Proves that the branch for three instances ran; without it the depth checks could be skipped
  // unnoticed.
  EXPECT_EQ(boxesOfRed, 1);
  EXPECT_EQ(f.materials.size(), 2u);  // one copy per material, however many use it
  EXPECT_EQ(f.counts.instances, 5);
  // Shadow casters follow the scene instances, each range its own.
  ASSERT_TRUE(f.shadows);
  // Scene and shadow instances share one array. A shadow batch's first counts from this base, so
  // first 0 reads instance 5.
  EXPECT_EQ(f.shadowInstanceBase, 5u);
  for (const DrawBatch& b : f.shadowBatches)
    EXPECT_LE(f.shadowInstanceBase + b.first + b.count, f.instances.size() / kInstanceFloats);
  int expectedDraws = static_cast<int>(f.shadowBatches.size() + f.batches.size()) + 1 /* sky */;
  EXPECT_EQ(f.counts.drawCalls, expectedDraws);
}

TEST_F(FrameBuilderTest, OnlyEnabledVisibleRenderersOfThisWorldAreDrawn) {
  MaterialRef m = engine::MakeMaterial({1, 1, 1, 1});
  Put({0, 0, 20}, m);                                  // drawn
  Put({0, 0, 20}, m)->enabled = false;                 // switched off
  Put({0, 0, 20}, m)->gameObject()->SetActive(false);  // object inactive
  Put({0, 0, 20}, nullptr);                            // no material
  MeshRenderer* behind = Put({0, 0, -60}, m);          // behind the camera
  behind->castShadow = false;
  engine::World other;  // a second world's renderers are not this one's
  other.CreateObject("Elsewhere")->AddComponent<MeshRenderer>()->sharedMaterial = m;

  FrameDescription f = Build();
  ASSERT_EQ(f.batches.size(), 1u);
  // The other renderers each fail one condition, so a count of 2 would mean that one of those
  // conditions is no longer applied.
  EXPECT_EQ(f.batches[0].count, 1u);
  EXPECT_EQ(f.counts.instances, 1);
}

TEST_F(FrameBuilderTest, TransparentBatchesFollowOpaqueOnesFarToNear) {
  MaterialRef glass = engine::MakeMaterial({1, 1, 1, 0.5f});
  glass->transparent = true;
  MaterialRef smoke = engine::MakeMaterial({0.2f, 0.2f, 0.2f, 0.3f});
  smoke->transparent = true;
  // Its alpha of 0.5 equals that of glass, but the transparent flag is not set: the flag, not the
  // alpha, decides how a material is drawn.
  MaterialRef solid = engine::MakeMaterial({1, 1, 1, 0.5f});
  Put({0, 0, 12}, glass);
  Put({0, 0, 40}, glass);
  Put({0, 0, 25}, smoke);  // between the two glasses: they must not merge past it
  Put({0, 0, 30}, solid);

  FrameDescription f = Build();
  ASSERT_EQ(f.batches.size(), 4u);
  EXPECT_FALSE(f.batches[0].transparent);
  EXPECT_EQ(f.materials[f.batches[0].material].color.a, 1);  // opaque ignores its alpha
  const float depths[] = {40, 25, 12};
  for (int i = 0; i < 3; ++i) {
    // Batch 0 is the opaque one, so the transparent batches start at index 1.
    const DrawBatch& b = f.batches[static_cast<size_t>(i + 1)];
    EXPECT_TRUE(b.transparent);
    EXPECT_EQ(b.count, 1u);
    EXPECT_FLOAT_EQ(InstanceAt(f, b.first).z, depths[i]);
  }
  EXPECT_EQ(f.materials[f.batches[1].material].color.a, 0.5f);
  // Transparent meshes cast no shadow.
  for (const DrawBatch& b : f.shadowBatches) EXPECT_FALSE(f.materials[b.material].transparent);
}

TEST_F(FrameBuilderTest, MaterialsCarryTheirBendOnlyWhenCurved) {
  MaterialRef curved = engine::MakeMaterial({1, 1, 1, 1});
  curved->SetVector("_QOffset", {0.001f, -0.002f, 0, 0});
  MaterialRef flat = engine::MakeMaterial({0, 1, 0, 1});
  flat->SetVector("_QOffset", {0.001f, -0.002f, 0, 0});
  // Both materials hold the same offset, so this flag alone accounts for the zero bend expected
  // below.
  flat->curvedWorld = false;
  Put({0, 0, 20}, curved);
  Put({2, 0, 20}, flat);

  FrameDescription f = Build();
  ASSERT_EQ(f.materials.size(), 2u);
  for (const auto& m : f.materials) {
    // Red tells the white material from the green one without assuming their order in the array.
    if (m.color.r == 1) {
      EXPECT_FLOAT_EQ(m.bend.x, 0.001f);
      EXPECT_FLOAT_EQ(m.bend.y, -0.002f);
    } else {
      EXPECT_EQ(m.bend.x, 0);
      EXPECT_EQ(m.bend.y, 0);
    }
  }
}

TEST_F(FrameBuilderTest, WithoutCameraOnlyTheSkyIsDrawnAndWithASunBelowNoShadows) {
  MaterialRef m = engine::MakeMaterial({1, 1, 1, 1});
  Put({0, 0, 20}, m);
  // The box and the sun are still there; losing the camera alone empties the scene and shadow
  // passes and leaves the sky draw.
  camera->SetActive(false);
  FrameDescription f = Build();
  EXPECT_FALSE(f.hasCamera);
  EXPECT_TRUE(f.batches.empty());
  EXPECT_FALSE(f.shadows);
  EXPECT_EQ(f.counts.drawCalls, 1);

  camera->SetActive(true);
  world.Find("Sun")->transform().SetRotation(Quat::Euler({-30, 0, 0}));  // shining upwards
  f = Build();
  EXPECT_EQ(f.batches.size(), 1u);
  EXPECT_FALSE(f.shadows);
  // One scene batch plus the sky, with no shadow draws added.
  EXPECT_EQ(f.counts.drawCalls, 2);
}

// The quads of the frame's 3D texts, in draw order: where each lies along the camera's
// right (world x here) and what it samples and in which colour.
struct TextQuad {
  float left, right;
  int page;
  uint8_t rgba[4];
};
std::vector<TextQuad> TextQuads(const FrameDescription& f) {
  std::vector<TextQuad> out;
  for (const auto& b : f.textBatches)
    for (uint32_t i = b.first; i < b.first + b.count; ++i) {
      const auto* v = &f.quadVertices[static_cast<size_t>(i) * 4];
      TextQuad q{std::min(v[0].x, v[1].x), std::max(v[0].x, v[1].x), b.page, {}};
      std::copy(v[0].rgba, v[0].rgba + 4, q.rgba);
      out.push_back(q);
    }
  return out;
}

// A 3D text may lead with an icon and be ringed by an outline: the icon comes first and
// to the left, the soft shadow and the ring's copies go under the digits, and a left
// aligned text starts at its object.
TEST_F(FrameBuilderTest, ATextsIconLeadsItAndItsOutlineLiesUnderIt) {
  if (!std::filesystem::exists(std::string(engine::DefaultFontPath()))) GTEST_SKIP() << "no font";
  engine::Sprite icon;
  icon.name = "FrameBuilderTestIcon";
  icon.width = icon.height = 8;
  icon.rgba.assign(64, engine::PackRgba(255, 200, 0, 255));
  engine::RegisterSprite(icon);
  GameObject* o = world.CreateObject("Score");
  o->transform().SetPosition({-1, 5, 0});
  auto* t = o->AddComponent<engine::TextMesh>();
  t->text = "12";
  t->color = {1, 1, 1, 1};

  const std::vector<TextQuad> plain = TextQuads(Build());
  ASSERT_EQ(plain.size(), 4u) << "a soft shadow under each digit";

  t->alignment = engine::TextMeshAlignment::Left;
  t->icon = icon.name;
  t->outlineColor = {0, 0, 0.5f, 1};
  const std::vector<TextQuad> dressed = TextQuads(Build());
  constexpr size_t kRing = std::size(engine::kOutlineRing);
  ASSERT_EQ(dressed.size(), 1 + 2 + kRing * 2 + 2);
  const TextQuad& first = dressed.front();
  EXPECT_EQ(engine::GetUiTexture(first.page)->channels, 4) << "the icon samples the sprite page";
  EXPECT_NEAR(first.left, -1, 1e-3f) << "left aligned: the icon starts at the object";
  for (size_t i = 1; i < dressed.size(); ++i) {
    EXPECT_GT(dressed[i].left, first.right - 0.06f) << "quad " << i << " overlaps the icon";
    EXPECT_EQ(engine::GetUiTexture(dressed[i].page)->channels, 1) << "quad " << i;
  }
  for (size_t i = 3; i < 3 + kRing * 2; ++i) EXPECT_EQ(dressed[i].rgba[2], 128) << "ring copy " << i;
  for (size_t i = dressed.size() - 2; i < dressed.size(); ++i) EXPECT_EQ(dressed[i].rgba[0], 255) << "digits last";

  // An icon that does not exist is left out (and said once); the text keeps its place.
  engine::GlobalLog().Clear();
  t->icon = "NoSuchIcon";
  t->outlineColor.a = 0;
  const std::vector<TextQuad> missing = TextQuads(Build());
  EXPECT_EQ(missing.size(), 4u);
  for (const TextQuad& q : missing) EXPECT_GE(q.left, -1.05f) << "still left aligned";
  EXPECT_LT(missing.front().left, -0.9f) << "with no icon before it";
  Build();
  EXPECT_EQ(engine::GlobalLog().ErrorCount(), 1u);
}

// The two sizes differ 16 times in pixel count; the test fixes the choice at both ends, not the
// size where it switches.
TEST(FrameBuilderShadowMap, LargePicturesGetTheLargeMap) {
  EXPECT_EQ(FrameBuilder::ShadowMapSizeFor(540, 960), FrameBuilder::kShadowMapSmall);
  EXPECT_EQ(FrameBuilder::ShadowMapSizeFor(2160, 3840), FrameBuilder::kShadowMapLarge);
}

}  // namespace
