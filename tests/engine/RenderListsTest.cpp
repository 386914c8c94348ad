// The lists of enabled renderers, cameras, lights and looks that passes read instead of
// walking the world: they follow activation, destruction and the world they belong to.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Light;
using engine::MeshRenderer;
using engine::SceneLook;

std::vector<MeshRenderer*> Sorted(std::vector<MeshRenderer*> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(RenderLists, RenderersFollowActivationAndDestruction) {
  engine::World world;
  GameObject* parent = world.CreateObject("Parent");
  GameObject* a = parent->CreateChild("A");
  GameObject* b = world.CreateObject("B");
  GameObject* c = world.CreateObject("C");
  MeshRenderer* ra = a->AddComponent<MeshRenderer>();
  MeshRenderer* ra2 = a->AddComponent<MeshRenderer>();
  MeshRenderer* rb = b->AddComponent<MeshRenderer>();
  MeshRenderer* rc = c->AddComponent<MeshRenderer>();
  EXPECT_EQ(Sorted(MeshRenderer::Enabled()), Sorted({ra, ra2, rb, rc}));

  parent->SetActive(false);  // the child's renderers leave with their parent
  EXPECT_EQ(Sorted(MeshRenderer::Enabled()), Sorted({rb, rc}));
  world.Destroy(b);
  world.Frame(1.0f / 60);
  EXPECT_EQ(Sorted(MeshRenderer::Enabled()), Sorted({rc}));
  parent->SetActive(true);
  EXPECT_EQ(Sorted(MeshRenderer::Enabled()), Sorted({ra, ra2, rc}));
  c->SetActive(false);
  c->SetActive(true);
  c->SetActive(true);  // no second entry
  EXPECT_EQ(Sorted(MeshRenderer::Enabled()), Sorted({ra, ra2, rc}));
}

TEST(RenderLists, MainLightAndLookAreTheFirstEnabledOfTheirWorld) {
  engine::World first;
  Light* l1 = first.CreateObject("Sun")->AddComponent<Light>();
  SceneLook* look1 = first.CreateObject("Look")->AddComponent<SceneLook>();
  {
    engine::World second;  // another world's components are not this world's
    Light* l2 = second.CreateObject("Sun")->AddComponent<Light>();
    EXPECT_EQ(Light::mainOf(first), l1);
    EXPECT_EQ(Light::mainOf(second), l2);
    EXPECT_EQ(SceneLook::of(second), nullptr);
    EXPECT_EQ(Camera::mainOf(second), nullptr);
  }
  Light* later = first.CreateObject("Moon")->AddComponent<Light>();
  EXPECT_EQ(Light::mainOf(first), l1);
  l1->gameObject()->SetActive(false);
  EXPECT_EQ(Light::mainOf(first), later);
  l1->gameObject()->SetActive(true);  // re-enabled: now behind the one enabled meanwhile
  EXPECT_EQ(Light::mainOf(first), later);
  EXPECT_EQ(SceneLook::of(first), look1);
  first.Destroy(look1->gameObject());
  first.Frame(1.0f / 60);
  EXPECT_EQ(SceneLook::of(first), nullptr);
}

}  // namespace
