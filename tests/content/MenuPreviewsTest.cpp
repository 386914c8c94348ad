#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "content/Looks.h"
#include "content/MenuPreviews.h"
#include "content/Roster.h"
#include "engine/anim/Rig.h"
#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"

using namespace brisko::content;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Vec3;

namespace {

std::vector<MeshRenderer*> Renderers(const GameObject& root) {
  std::vector<MeshRenderer*> out;
  root.GetComponentsInChildren<MeshRenderer>(out, true);
  return out;
}

// The world-space corners of every drawn part, as far out as its box reaches.
void Extent(const GameObject& root, Vec3& lo, Vec3& hi) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  lo = {kInf, kInf, kInf};
  hi = {-kInf, -kInf, -kInf};
  for (MeshRenderer* r : Renderers(root)) {
    const engine::Transform& t = r->gameObject()->transform();
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) {
          const Vec3 p = t.TransformPoint(r->offset + r->rotation * Vec3::Scale(r->size, {x, y, z}));
          lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
          hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
  }
}

std::set<const engine::Material*> MaterialsOf(const GameObject& root) {
  std::set<const engine::Material*> out;
  for (MeshRenderer* r : Renderers(root)) out.insert(r->sharedMaterial.get());
  return out;
}

GameObject* Child(GameObject& o, const char* name) {
  engine::Transform* t = o.transform().Find(name);
  return t ? t->gameObject() : nullptr;
}

class MenuPreviews : public ::testing::Test {
 protected:
  void SetUp() override { engine::GlobalLog().Clear(); }
  engine::World world;
};

// Whatever the menu lays out around them, every preview keeps to the box it promises, so
// the carousel can frame any of them the same way; and no two look alike.
TEST_F(MenuPreviews, EveryPreviewFitsItsBoxAndLooksItsOwn) {
  GameObject* shelf = world.CreateObject("Shelf");
  std::set<std::set<const engine::Material*>> looks;
  auto check = [&](GameObject* preview, const std::string& what) {
    ASSERT_NE(preview, nullptr) << what;
    Vec3 lo, hi;
    Extent(*preview, lo, hi);
    EXPECT_GE(lo.y, -0.01f) << what;
    EXPECT_LE(hi.y, kPreviewBounds.y) << what;
    for (float v : {lo.x, hi.x}) EXPECT_LE(std::abs(v), kPreviewBounds.x / 2 + 0.01f) << what;
    for (float v : {lo.z, hi.z}) EXPECT_LE(std::abs(v), kPreviewBounds.z / 2 + 0.01f) << what;
    looks.insert(MaterialsOf(*preview));
  };
  for (int map = 0; map < kMapCount; ++map) check(BuildMapPreview(*shelf, map), "map " + std::to_string(map));
  for (int i = 0; i < kCharacterCount; ++i)
    check(BuildCharacterTurntable(*shelf, i, false), "character " + std::to_string(i));
  EXPECT_EQ(looks.size(), static_cast<size_t>(kMapCount + kCharacterCount));
}

// The previews move: the platform turns at an even pace while shown and the figure stands
// posed (every joint bound, on a clip its rig knows) rather than frozen in its rest pose.
TEST_F(MenuPreviews, TheTurntablesTurnAndTheFigureIsPosed) {
  GameObject* shelf = world.CreateObject("Shelf");
  GameObject* map = BuildMapPreview(*shelf, 1);
  GameObject* character = BuildCharacterTurntable(*shelf, 0);
  const float quarter = kPreviewTurnSeconds / 4;
  for (float t = 0; t < quarter; t += 1.0f / 60) world.Frame(1.0f / 60);
  for (GameObject* p : {map, character}) {
    GameObject* table = Child(*p, "Turntable");
    ASSERT_NE(table, nullptr) << p->name();
    const Vec3 facing = table->transform().localRotation() * Vec3::Forward();
    EXPECT_NEAR(std::abs(facing.x), 1, 0.05f) << p->name() << " turned a quarter";
  }
  GameObject* figure = Child(*Child(*character, "Turntable"), "Figure");
  ASSERT_NE(figure, nullptr);
  auto* poser = figure->GetComponent<engine::RigPoser>();
  ASSERT_NE(poser, nullptr);
  EXPECT_TRUE(poser->Bind());
  EXPECT_NE(poser->rig->FindClip(kShowcaseClip), nullptr);
  world.Frame(1.0f / 60);
  float moved = 0;
  for (const engine::Quat& q : poser->pose().rotations) moved += std::abs(q.x) + std::abs(q.y) + std::abs(q.z);
  EXPECT_GT(moved, 0.1f);
  EXPECT_EQ(engine::GlobalLog().ErrorCount(), 0u);
}

}  // namespace
