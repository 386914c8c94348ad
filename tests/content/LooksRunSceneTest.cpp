/*
 * Plays the opening seconds of a run on one map after another and bounds what a frame there costs
 * to draw. Once per simulated second the scene's renderers are boiled down to distinct batch keys
 * and materials. The world carries over between maps, so a later map has to be loaded and stepped
 * one frame before its run starts.
 */
#include <set>
#include <string>
#include <tuple>

#include "content/Roster.h"
#include "engine/anim/Rig.h"
#include "engine/render/MeshGen.h"
#include "engine/render/RenderComponents.h"
#include "tests/game/RunSceneFixture.h"

namespace {

using engine::MeshKind;
using engine::MeshRenderer;

class LooksRunScene : public brisko::testing::RunScene {
 protected:
  // What a frame would draw: active, enabled renderers, one batch per mesh shape and
  // material (capsules and ramps by their prebuilt variant).
  void Count(size_t& batches, size_t& materials) {
    std::set<std::tuple<int, int, const engine::Material*>> keys;
    std::set<const engine::Material*> used;
    world.ForEachObject([&](engine::GameObject& o) {
      if (!o.activeInHierarchy()) return;
      for (const auto& c : o.components()) {
        auto* r = dynamic_cast<MeshRenderer*>(c.get());
        if (!r || !r->enabled || !r->sharedMaterial) continue;
        int variant = 0;
        // The floor on the width keeps a capsule of zero width from dividing by zero.
        if (r->mesh == MeshKind::Capsule)
          variant = engine::render::CapsuleVariant(r->size.y / std::max(r->size.x, 1e-4f));
        if (r->mesh == MeshKind::Ramp) variant = engine::render::RampVariant(r->rampLow);
        // Materials compare by address, so two equal but separate materials make two batches.
        keys.insert({static_cast<int>(r->mesh), variant, r->sharedMaterial.get()});
        used.insert(r->sharedMaterial.get());
      }
    });
    batches = keys.size();
    materials = used.size();
  }
};

TEST_F(LooksRunScene, EveryMapsRunSceneStaysWithinItsDrawBudgetAndPosesTheRunner) {
  for (int map = 0; map < brisko::content::kMapCount; ++map) {
    SCOPED_TRACE("map " + std::to_string(map));
    if (map > 0) {
      ASSERT_TRUE(world.LoadSceneImmediately(brisko::content::RunSceneIndex(map)));
      Frame();
    }
    StartRun();
    size_t batches = 0, materials = 0, most = 0;
    for (int second = 0; second < 6; ++second) {
      Seconds(1);
      Count(batches, materials);
      // Count overwrites its outputs, so the peak over the six samples is kept apart.
      most = std::max(most, batches);
    }
    EXPECT_LT(most, 150u);
    EXPECT_LE(materials, 48u);
    auto* poser = runner().playerFBX->GetComponent<engine::RigPoser>();
    ASSERT_NE(poser, nullptr);
    EXPECT_TRUE(poser->bound());
    EXPECT_EQ(engine::GlobalLog().ErrorCount(), 0u);
  }
}

}  // namespace
