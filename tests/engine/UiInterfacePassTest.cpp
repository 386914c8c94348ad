#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InterfacePass.h"

using namespace engine;

namespace {

std::vector<std::string> Order(World& world) {
  std::vector<std::string> names;
  for (Canvas* c : InterfacePass::Of(world)->Canvases()) names.push_back(c->gameObject()->name());
  return names;
}

// The list is kept as canvases come and go, so its order must not depend on the order they
// were enabled in: sortingOrder first, then where they sit in the hierarchy.
TEST(UiInterfacePass, CanvasesAreKeptInDrawingOrderWhateverOrderTheyCameIn) {
  using L = std::vector<std::string>;
  World world;
  EXPECT_EQ(InterfacePass::Of(world), nullptr) << "no interface, no pass";
  GameObject* a = world.CreateObject("A");
  a->AddComponent<Canvas>();
  world.CreateObject("B")->AddComponent<Canvas>();
  // Enabled last, but it sits inside A: before B.
  a->CreateChild("Inner")->AddComponent<Canvas>();
  EXPECT_EQ(Order(world), (L{"A", "Inner", "B"}));

  a->SetActive(false);
  EXPECT_EQ(Order(world), (L{"B"}));
  a->SetActive(true);  // enabled again after B, still before it
  EXPECT_EQ(Order(world), (L{"A", "Inner", "B"}));

  world.Find("B")->GetComponent<Canvas>()->sortingOrder = -1;
  world.Find("Inner")->GetComponent<Canvas>()->sortingOrder = 2;
  EXPECT_EQ(Order(world), (L{"B", "A", "Inner"}));

  world.Destroy(a);
  world.Frame(1.0f / 60);
  EXPECT_EQ(Order(world), (L{"B"}));
}

}  // namespace
