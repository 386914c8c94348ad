// A component that lacks a manager or scene object it needs says so once, at start, and
// then does nothing: no exception each frame, no flood in the log.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/World.h"
#include "game/core/Game.h"
#include "game/runner/CameraFollowScript.h"
#include "game/runner/PlayerCollisionDetector.h"
#include "game/runner/PlayerPowerManager.h"
#include "game/runner/PlayerScript.h"
#include "game/runner/SwipeControl.h"
#include "game/screens/GamePlayGUI.h"

using namespace brisko;

namespace {

// One component to test alone: how to add it, and what to call on it once it has started. The name
// must also appear in the error it logs.
struct Case {
  const char* name;
  std::function<engine::Component*(engine::GameObject&)> add;
  // Entries not given are null and are skipped, so {} means no calls.
  const char* calls[4];  // operations reached by name afterwards
};

TEST(Require, AComponentMissingWhatItNeedsLogsOnceAndStepsAside) {
  const Case cases[] = {
      {"PlayerPowerManager",
       [](engine::GameObject& o) { return o.AddComponent<PlayerPowerManager>(); },
       {"EnableMagnet", "EnableSlowTime", "EnableJetPack", "DisableJetPack"}},
      {"PlayerScript",
       [](engine::GameObject& o) { return o.AddComponent<PlayerScript>(); },
       {"LeftSwiped", "UpSwiped", "DownSwiped", "PlayRun"}},
      {"SwipeControl", [](engine::GameObject& o) { return o.AddComponent<SwipeControl>(); }, {}},
      {"GamePlayGUI",
       [](engine::GameObject& o) { return o.AddComponent<GamePlayGUI>(); },
       {"PauseGame", "PauseGame", nullptr, nullptr}},
      {"PlayerCollisionDetector", [](engine::GameObject& o) { return o.AddComponent<PlayerCollisionDetector>(); }, {}},
      {"CameraFollowScript",
       [](engine::GameObject& o) { return o.AddComponent<CameraFollowScript>(); },
       {"SetTarget", nullptr, nullptr, nullptr}},
  };
  for (const Case& c : cases) {
    // Clears what an earlier test or case left in the statics, so that the component really finds
    // no manager.
    Game::ResetStatics();
    // Declared before the world that holds its address, so it outlives that world.
    engine::MemoryPrefStore store;
    engine::World world{{1, &store}};
    engine::GlobalLog().Clear();
    engine::Component* component = c.add(*world.CreateObject("Lonely"));
    for (int i = 0; i < 30; ++i) {
      // Presses fall on even frames and releases on odd ones, so input handling is reached in both
      // states while the component lacks what it needs.
      world.input().pointerWentDown = i % 2 == 0;
      world.input().pointerCameUp = i % 2 == 1;
      world.Frame(1.0f / 60);
      world.input().BeginFrame();
    }
    // These calls come after the component has found something missing and must neither crash nor
    // log. PauseGame is listed twice because it toggles.
    for (const char* op : c.calls)
      if (op) component->CallByName(op);
    world.Frame(1.0f / 60);
    world.PostApplicationFocus(false);
    world.Frame(1.0f / 60);
    // One error in total, over the frames, the calls and the loss of focus. It has to be an
    // ASSERT: with an empty log, back() below would be undefined.
    ASSERT_EQ(engine::GlobalLog().ErrorCount(), 1u) << c.name;
    const std::string line = engine::GlobalLog().Lines().back().text;
    EXPECT_NE(line.find(c.name), std::string::npos) << line;
    EXPECT_NE(line.find("'Lonely'"), std::string::npos) << line;
  }
  // Leaves no static state from the last case to the tests that follow.
  Game::ResetStatics();
}

}  // namespace
