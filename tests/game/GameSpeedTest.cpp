// The run's speed as the player sees it: speed-ups at fixed scores, slow time in two
// stages, pause and resume, losing focus, and how they combine.
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/core/Format.h"
#include "tests/game/RunSceneFixture.h"

using namespace brisko;
using brisko::testing::RunScene;

namespace {

class GameSpeedTest : public RunScene {
 protected:
  // One frame with the runner on exactly this distance score.
  void ReachScore(int score) {
    runner().transform().SetPosition({0, 0, score + 2.5f});
    Frame();
    ASSERT_EQ(gui().score, score);
  }
  float scale() { return engine::Time::timeScale(); }
  bool pausePanelShown() { return world.Find("PausePanel") != nullptr; }
  void Restart() {
    ASSERT_TRUE(world.LoadSceneImmediately(1));
    Frame();
    StartRun();
  }
};

TEST_F(GameSpeedTest, PauseHoldsAnySpeedAndResumeBringsItBack) {
  struct Case {
    const char* name;
    int speedUpScore;   // 0: none
    bool slowTime;      // taken after the speed-up
    float slowSeconds;  // real seconds into slow time
    float running;      // the scale before the pause and after the resume
    float settled;      // once slow time has run out
  };
  const Case cases[] = {
      {"normal speed", 0, false, 0, 1, 1},
      {"after the first speed-up", 2200, false, 0, 1.1f, 1.1f},
      {"after the last speed-up", 7300, false, 0, 1.5f, 1.5f},
      {"slow time, first stage", 0, true, 0, 0.5f, 1},
      {"slow time after a speed-up", 4200, true, 0, 0.65f, 1.3f},
      {"slow time, second stage", 0, true, 10.6f, 0.75f, 1},
  };
  for (const Case& c : cases) {
    Restart();
    if (c.speedUpScore) ReachScore(c.speedUpScore);
    if (c.slowTime) powers().EnableSlowTime();
    Seconds(c.slowSeconds);
    ASSERT_FLOAT_EQ(scale(), c.running) << c.name;
    gui().PauseGame();
    EXPECT_EQ(scale(), 0) << c.name;
    EXPECT_TRUE(pausePanelShown()) << c.name;
    EXPECT_TRUE(gui().isPaused()) << c.name;
    Seconds(30);  // slow time's stages wait on game time
    EXPECT_EQ(scale(), 0) << c.name;
    gui().PauseGame();
    EXPECT_FALSE(pausePanelShown()) << c.name;
    FinishResumeCount();
    EXPECT_FLOAT_EQ(scale(), c.running) << c.name;
    Seconds(15);
    EXPECT_FLOAT_EQ(scale(), c.settled) << c.name;
    EXPECT_FALSE(powers().UsingSlowTimePowerup) << c.name;
  }
}

TEST_F(GameSpeedTest, SecondSlowTimeAfterASpeedUpReturnsToTheSpeedUp) {
  StartRun();
  ReachScore(2200);
  powers().EnableSlowTime();
  EXPECT_FLOAT_EQ(scale(), 0.55f);
  Seconds(3);
  powers().EnableSlowTime();
  EXPECT_FLOAT_EQ(scale(), 0.55f);
  EXPECT_FLOAT_EQ(powers().currentTimeScale, 1.1f);
  EXPECT_TRUE(powers().UsingSlowTimePowerup);
  // 5.25 s of game time at 0.55 from the second pickup, not the first.
  Seconds(9.4f);
  EXPECT_FLOAT_EQ(scale(), 0.55f);
  Seconds(0.3f);
  EXPECT_NEAR(scale(), 0.825f, 1e-5);
  Seconds(2.3f);
  EXPECT_FLOAT_EQ(scale(), 1.1f);
  EXPECT_FALSE(powers().UsingSlowTimePowerup);
}

TEST_F(GameSpeedTest, SpeedUpInTheSecondStageWaitsAndLogsTheSlowedScale) {
  StartRun();
  powers().EnableSlowTime();
  Seconds(10.6f);
  ASSERT_FLOAT_EQ(scale(), 0.75f);
  engine::GlobalLog().Clear();
  ReachScore(2200);
  EXPECT_FLOAT_EQ(scale(), 0.75f);
  EXPECT_FLOAT_EQ(powers().currentTimeScale, 1.1f);
  EXPECT_TRUE(engine::GlobalLog().Contains("0.75"));
  EXPECT_FALSE(engine::GlobalLog().Contains("1.1"));
  Seconds(2.5f);
  EXPECT_FLOAT_EQ(scale(), 1.1f);
  // After slow time the stored scale keeps its last value; a later speed-up goes straight
  // to the time scale.
  ReachScore(4200);
  EXPECT_FLOAT_EQ(scale(), 1.3f);
  EXPECT_FLOAT_EQ(powers().currentTimeScale, 1.1f);
}

TEST_F(GameSpeedTest, SpeedUpFiresOnceWhenAFrameStepsOverItsScore) {
  struct Case {
    int before;
    int after;
    float scale;
  };
  const Case cases[] = {
      {2199, 2201, 1.1f}, {4190, 4230, 1.3f}, {7299, 7300, 1.5f}, {100, 7400, 1.5f}, {2100, 2150, 1.0f},
  };
  for (const Case& c : cases) {
    Restart();
    ReachScore(c.before);
    float before = scale();
    engine::GlobalLog().Clear();
    ReachScore(c.after);
    EXPECT_FLOAT_EQ(scale(), c.scale) << c.before << " to " << c.after;
    if (before != c.scale) {
      EXPECT_EQ(engine::GlobalLog().Count(FormatFloat(c.scale)), 1u) << c.before;
    }
    // Later frames past the same score leave the level and the log alone.
    ReachScore(c.after + 1);
    ReachScore(c.after + 2);
    EXPECT_FLOAT_EQ(scale(), c.scale) << c.before << " to " << c.after;
    if (before != c.scale) {
      EXPECT_EQ(engine::GlobalLog().Count(FormatFloat(c.scale)), 1u) << c.before;
    }
  }
}

TEST_F(GameSpeedTest, SpeedUpScoreWhilePausedTakesEffectOnResume) {
  struct Case {
    const char* name;
    bool slowTime;
    float resumed;
    float settled;
  };
  for (Case c : {Case{"normal speed", false, 1.1f, 1.1f}, Case{"during slow time", true, 0.5f, 1.1f}}) {
    Restart();
    if (c.slowTime) powers().EnableSlowTime();
    ReachScore(2199);
    gui().PauseGame();
    engine::GlobalLog().Clear();
    // The runner stands still on the threshold: the speed-up fires on the first frame only.
    runner().transform().SetPosition({0, 0, 2200 + 2.5f});
    Frames(10);
    EXPECT_EQ(scale(), 0) << c.name;
    EXPECT_EQ(engine::GlobalLog().Count("0"), 1u) << c.name;
    EXPECT_FLOAT_EQ(powers().currentTimeScale, c.slowTime ? 1.1f : 1.0f) << c.name;
    gui().PauseGame();
    FinishResumeCount();
    EXPECT_FLOAT_EQ(scale(), c.resumed) << c.name;
    Seconds(15);
    EXPECT_FLOAT_EQ(scale(), c.settled) << c.name;
  }
}

TEST_F(GameSpeedTest, LosingFocusPausesOnlyARunningRun) {
  StartRun();
  powers().EnableSlowTime();
  world.PostApplicationFocus(false);
  Frame();
  EXPECT_EQ(scale(), 0);
  // Losing focus again while paused does not toggle the pause.
  world.PostApplicationFocus(true);
  Frame();
  world.PostApplicationFocus(false);
  Frame();
  EXPECT_EQ(scale(), 0);
  EXPECT_TRUE(pausePanelShown());
  world.Find("ResumeButton")->GetComponent<engine::Button>()->Press();
  FinishResumeCount();
  EXPECT_FLOAT_EQ(scale(), 0.5f);
  Seconds(15);
  EXPECT_FLOAT_EQ(scale(), 1);

  // After the run has ended there is nothing to pause.
  manager().GameIsOver();
  world.PostApplicationFocus(false);
  Frame();
  EXPECT_FLOAT_EQ(scale(), 1);
  EXPECT_FALSE(pausePanelShown());
}

TEST_F(GameSpeedTest, ANewRunSceneStartsAtNormalSpeed) {
  StartRun();
  ReachScore(2200);
  powers().EnableSlowTime();
  gui().PauseGame();
  ASSERT_EQ(scale(), 0);
  Restart();
  EXPECT_FLOAT_EQ(scale(), 1);
  EXPECT_FALSE(gui().isPaused());
  EXPECT_FALSE(powers().UsingSlowTimePowerup);
  // The old scene's slow time does not reach into the new one.
  Seconds(15);
  EXPECT_FLOAT_EQ(scale(), 1);
  // And the first speed-up of the new run is the first level again.
  ReachScore(2200);
  EXPECT_FLOAT_EQ(scale(), 1.1f);
}

}  // namespace
