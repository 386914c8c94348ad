// The back keys pause a run and resume it from the pause panel; a resume counts 3-2-1 on
// real time before the run moves, and a pause during the count goes back to the panel.
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/game/RunSceneFixture.h"

using namespace brisko;
using brisko::testing::RunScene;
using engine::Key;

namespace {

// Drives pause and resume through keys, buttons, focus changes and direct GUI calls, then judges
// the result by what the scene holds: the panel object, the digit's text, the runner's z and the
// time scale. Elapsed time is counted in the dt passed to each frame, so it keeps adding up while
// the time scale is 0.
class Countdown : public RunScene {
 protected:
  bool panelShown() { return world.Find("PausePanel") != nullptr; }
  // The digit on screen, or "" while no count shows.
  std::string digit() {
    engine::GameObject* o = world.Find("CountdownDigit");
    return o ? o->GetComponent<engine::Text>()->text : "";
  }
  // The frame delivers the press and then clears the input, so two calls in a row act as two
  // separate presses.
  void Escape() {
    Key(Key::Escape);
    Frame();
  }
  // Runs until the runner moves again; the real seconds that took.
  float SecondsUntilItMoves(float dt = kDt) {
    // Includes the frame in which z first changes. The 10 second cap ends the loop if the runner
    // never moves.
    const float z = runnerPos().z;
    float t = 0;
    while (runnerPos().z == z && t < 10) {
      Frame(dt);
      t += dt;
    }
    return t;
  }
};

}  // namespace

TEST_F(Countdown, EscapePausesAndResumesAfterThreeTwoOne) {
  StartRun();
  Frames(10);
  Escape();
  ASSERT_TRUE(panelShown());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Seconds(1);
  const float z = runnerPos().z;
  Escape();
  EXPECT_FALSE(panelShown());
  std::string seen;
  // 170 frames at 1/60 are about 2.83 seconds, so the count is still showing at the end; back()
  // needs a digit on every pass.
  for (int i = 0; i < 170; ++i) {
    if (seen.empty() || seen.back() != digit().back()) seen += digit();
    Frame();
  }
  EXPECT_EQ(seen, "321");
  EXPECT_EQ(runnerPos().z, z) << "the run moved during the count";
  EXPECT_EQ(engine::Time::timeScale(), 0);
  FinishResumeCount();
  EXPECT_EQ(digit(), "");
  Frame();
  EXPECT_GT(runnerPos().z, z);
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(Countdown, TheCountTakesThreeRealSecondsInSlowTimeAndAtALowFrameRate) {
  struct Case {
    bool slowTime;
    float dt;
    float scale;
  };
  for (Case c : {Case{false, kDt, 1}, Case{true, kDt, 0.5f}, Case{false, 0.1f, 1}}) {
    StartRun();
    if (c.slowTime) powers().EnableSlowTime();
    Frames(3);
    gui().PauseGame();
    gui().PauseGame();
    const float took = SecondsUntilItMoves(c.dt);
    // Two frames of slack: 0.2 seconds at dt 0.1, plus a little for float summing.
    EXPECT_NEAR(took, 3, 2 * c.dt + 1e-3) << c.slowTime << " " << c.dt;
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scale) << c.slowTime << " " << c.dt;
    // Reloads the scene by hand between cases; the framework's own SetUp and TearDown wrap only
    // the whole test.
    TearDown();
    SetUp();
  }
}

TEST_F(Countdown, APauseDuringTheCountGoesBackToThePanelAndTheNextResumeCountsAfresh) {
  struct Case {
    const char* name;
    std::function<void()> pause;
  };
  const Case cases[] = {
      {"Escape", [&] { Escape(); }},
      {"pause button", [&] { world.Find("PauseButton")->GetComponent<engine::Button>()->Press(); }},
      {"focus loss",
       [&] {
         world.PostApplicationFocus(false);
         Frame();
         world.PostApplicationFocus(true);
         Frame();
       }},
  };
  for (const Case& c : cases) {
    StartRun();
    Frames(3);
    gui().PauseGame();
    gui().PauseGame();
    // 150 frames in, half a second of the count is left.
    Seconds(2.5f);
    ASSERT_EQ(digit(), "1") << c.name;
    c.pause();
    EXPECT_TRUE(panelShown()) << c.name;
    EXPECT_EQ(digit(), "") << c.name;
    // Longer than that remainder, so a count still running would have restored the time scale.
    Seconds(2);
    EXPECT_EQ(engine::Time::timeScale(), 0) << c.name << ": the stopped count resumed the run";
    gui().PauseGame();
    EXPECT_EQ(digit(), "3") << c.name;
    EXPECT_NEAR(SecondsUntilItMoves(), 3, 2 * kDt) << c.name;
    TearDown();
    SetUp();
  }
}

TEST_F(Countdown, MenuFromThePanelStillLeavesAfterACountWasCutShort) {
  StartRun();
  Escape();
  Escape();
  Seconds(1);
  Escape();
  ASSERT_TRUE(panelShown());
  world.Find("PauseMenuButton")->GetComponent<engine::Button>()->Press();
  Seconds(0.5f);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Main Menu");
}
