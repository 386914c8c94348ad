#include "game/publisher/NativeIconPlacement.h"

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "game/publisher/myadmanager.h"

namespace brisko {
namespace {

// The menu's icon: 84 pixels, 16 from the right edge and 94 above the bottom one of the
// reference screen.
TEST(NativeIconPlacement, TheIconKeepsItsCornerAndScalesWithTheInterface) {
  struct Case {
    engine::Vec2 screen;
    int x, y, s;
  };
  for (const Case& c : {Case{{540, 960}, 440, 782, 84},
                        {{1080, 1920}, 880, 1564, 168},
                        {{1080, 2340}, 880, 1984, 168},  // a tall phone: the width decides
                        {{1920, 1080}, 1808, 880, 95},   // landscape: the height decides
                        {{780, 1688}, 636, 1431, 121},   // a phone's page at twice its CSS size
                        {{0, 0}, 440, 782, 84}}) {       // no screen known yet: as given
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    myadmanager::ResetStatics();
    engine::World world;
    world.input().screenSize = c.screen;
    engine::GameObject* o = world.CreateObject("Canvas", false);
    auto* place = o->AddComponent<NativeIconPlacement>();
    place->x = 440;
    place->y = 782;
    place->s = 84;
    auto* timed = o->AddComponent<myadmanager>();
    o->SetActive(true);
    world.Frame(0.02f);
    EXPECT_EQ(timed->x, c.x);
    EXPECT_EQ(timed->y, c.y);
    EXPECT_EQ(timed->s, c.s);
  }
  myadmanager::ResetStatics();
}

}  // namespace
}  // namespace brisko
