/*
 * Checks what a player sees and keeps from a run: the score and coin texts, speed-ups, pausing,
 * game over with its popup, and the values booked in the store. The tests move the runner or call
 * the scene's scripts directly, step frames, then read objects by name, the store, the log or the
 * audio record. A null from `world.Find` stands for "not on screen". The time scale, game state
 * and log are global, so tests set or clear them before the step they measure. Waits count real
 * seconds, while many of the game's timers run on scaled game time.
 */
#include "tests/game/RunSceneFixture.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/GameOverPopupScript.h"
#include "game/screens/PauseScreenScript.h"

using namespace brisko;
using brisko::testing::RunScene;

namespace {
// Returns a marker instead of dereferencing null, so a missing object or component shows up as a
// readable mismatch in the failed comparison.
std::string TextOf(engine::World& w, const char* name) {
  engine::GameObject* o = w.Find(name);
  if (!o) return "<missing>";
  if (auto* t = o->GetComponent<engine::Text>()) return t->text;
  if (auto* m = o->GetComponent<engine::TextMesh>()) return m->text;
  return "<no text>";
}
}  // namespace

// The fraction is cut off, not rounded: 5.9 less 2 is 3.9 and shows 3, and 102.2 gives 100. Below
// a distance of 2 the score stays at 0.
TEST_F(RunScene, ScoreIsTheDistanceLessTwoAndNeverNegative) {
  struct Case {
    float z;
    int score;
  };
  StartRun();
  for (Case c : {Case{-5, 0}, Case{1.5f, 0}, Case{5.9f, 3}, Case{102.2f, 100}}) {
    runner().transform().SetPosition({0, 0, c.z});
    engine::Time::SetTimeScale(0);  // hold the runner where it was put
    Frame();
    EXPECT_EQ(gui().score, c.score) << c.z;
    EXPECT_EQ(TextOf(world, "Score Text"), std::to_string(c.score));
    // The time scale is global, so it is put back before the next case.
    engine::Time::SetTimeScale(1);
  }
}

TEST_F(RunScene, StartHidesTheHintsAndShowsTheScore) {
  EXPECT_NE(world.Find("TapToStart"), nullptr);
  EXPECT_EQ(world.Find("Score Text"), nullptr);
  StartRun();
  EXPECT_EQ(world.Find("TapToStart"), nullptr);
  EXPECT_EQ(world.Find("TapToStart1"), nullptr);
  EXPECT_NE(world.Find("Score Text"), nullptr);
}

TEST_F(RunScene, SpeedUpsAtTheirExactScores) {
  struct Case {
    int score;
    float scale;
  };
  StartRun();
  for (Case c : {Case{2200, 1.1f}, Case{4200, 1.3f}, Case{7300, 1.5f}}) {
    engine::GlobalLog().Clear();
    // The score drops 2 and truncates, so score + 2.5 lands in the middle of the wanted value:
    // 2202.5 gives 2200.5, shown as 2200. The spare half keeps float error from tipping it to a
    // neighbour.
    runner().transform().SetPosition({0, 0, c.score + 2.5f});
    Frame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scale) << c.score;
    EXPECT_TRUE(engine::GlobalLog().Contains(c.score == 2200 ? "1.1" : c.score == 4200 ? "1.3" : "1.5"));
  }
  // A frame that steps over a threshold without equalling it changes nothing.
  engine::Time::SetTimeScale(1);
  // The loop above has already taken this run through all three speed-ups, so this is a repeat
  // crossing of 2200. Position 2201 reads as 2199 in the first frame; the runner then moves on,
  // and the second frame reads a score past 2200.
  runner().transform().SetPosition({0, 0, 2199 + 2});
  Frame(0.1f);
  Frame(0.1f);  // the display reads the distance before the runner's step of the frame
  EXPECT_GT(gui().score, 2200);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(RunScene, PauseAndResumeAtAnySpeed) {
  StartRun();
  engine::GlobalLog().Clear();
  gui().PauseGame();
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(world.Find("PausePanel") != nullptr);
  EXPECT_TRUE(engine::GlobalLog().Contains("ShowAdMob"));
  EXPECT_EQ(Game::gameState, GameState::Playing);  // pausing leaves the run state
  // The same call toggles: a second one closes the panel and starts the resume count, and the
  // speed is checked only after that count has finished.
  gui().PauseGame();
  FinishResumeCount();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(world.Find("PausePanel"), nullptr);

  // During slow time, and after a speed-up, the pause works and the resume restores.
  powers().EnableSlowTime();
  Seconds(4);  // 2 s of game time into slow time
  gui().PauseGame();
  Seconds(20);  // the stages wait on game time
  EXPECT_EQ(engine::Time::timeScale(), 0);
  gui().PauseGame();
  FinishResumeCount();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
  // The first stage lasts 5.25 s of game time, which is 10.5 real seconds at scale 0.5. The 4 s
  // before the pause and these 6.6 s make 10.6, just past the change to 0.75.
  Seconds(6.6f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.75f);
  Seconds(2.5f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

  runner().transform().SetPosition({0, 0, 4200 + 2.5f});
  Frame();
  ASSERT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
  gui().PauseGame();
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Frames(30);
  gui().PauseGame();
  FinishResumeCount();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
}

TEST_F(RunScene, PauseWritesNoAdLineOnceAdsAreBoughtOff) {
  store.SetInt("ShowAds", 0);  // read when pausing
  StartRun();
  engine::GlobalLog().Clear();
  gui().PauseGame();
  EXPECT_FALSE(engine::GlobalLog().Contains("ShowAdMob"));
}

// If the speed-up were applied again on each frame whose score matches, it would write 1.1 over
// the pause's 0. Holding the runner on 2200 for ten frames would expose that.
TEST_F(RunScene, PauseOnASpeedUpScoreStaysPaused) {
  StartRun();
  runner().transform().SetPosition({0, 0, 2200 + 2.5f});
  Frame();
  ASSERT_FLOAT_EQ(engine::Time::timeScale(), 1.1f);
  gui().PauseGame();
  Frames(10);  // the score still equals the threshold
  EXPECT_EQ(engine::Time::timeScale(), 0);
  gui().PauseGame();
  FinishResumeCount();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.1f);
}

TEST_F(RunScene, GameOverOrderSavesOnceVibratesOnceAndOpensThePopupASecondLater) {
  StartRun();
  Seconds(1);
  ASSERT_GT(gui().score, 0);
  manager().GameIsOver();
  EXPECT_EQ(Game::gameState, GameState::GameOver);
  EXPECT_EQ(engine::HeadlessAudio().vibrations, 1);
  // Kept for the last check, because the stored value is overwritten below. The save has to be
  // done when `GameIsOver` returns, as no frame runs in between.
  const int saved = store.GetInt("Best Score", -1);
  EXPECT_TRUE(model().GetBool("Dead"));
  EXPECT_TRUE(manager().startDeathLerp);
  auto& music = *world.Find("Main Camera")->GetComponent<engine::AudioSource>();
  EXPECT_TRUE(music.mute);
  size_t deathSounds = engine::HeadlessAudio().Count("play", "death");
  EXPECT_EQ(deathSounds, 2u);  // the runner's own and "Game Over Sound"

  // A score is never negative, so -7 can't come from a real save.
  store.SetInt("Best Score", -7);  // a second save would overwrite this
  manager().GameIsOver();
  EXPECT_EQ(store.GetInt("Best Score", 0), -7);
  EXPECT_EQ(engine::HeadlessAudio().vibrations, 1);
  EXPECT_EQ(engine::HeadlessAudio().Count("play", "death"), deathSounds);

  // 0.95 s and then 0.1 s more bracket the one-second delay from both sides.
  Seconds(0.95f);
  EXPECT_EQ(world.Find("GameOverPopup"), nullptr);
  Seconds(0.1f);
  EXPECT_NE(world.Find("GameOverPopup"), nullptr);
  EXPECT_EQ(world.Find("PauseButton"), nullptr);
  // The record is the distance the popup shows, not the display's reading a frame before.
  EXPECT_EQ(TextOf(world, "DistanceScore"), std::to_string(saved));
}

TEST_F(RunScene, PopupIsOneSecondOfGameTimeLaterDuringSlowTime) {
  StartRun();
  powers().EnableSlowTime();
  manager().GameIsOver();
  // At half speed 1.9 real seconds are 0.95 s of game time; the next 0.2 s bring it to 1.05 and
  // past the delay.
  Seconds(1.9f);
  EXPECT_EQ(world.Find("GameOverPopup"), nullptr);
  Seconds(0.2f);
  EXPECT_NE(world.Find("GameOverPopup"), nullptr);
}

TEST_F(RunScene, DeadBodySettlesToRestingHeight) {
  struct Case {
    float from;
  };
  // One start above the resting height of 0.2 and one below it, so the body has to settle from
  // either side. The state is set by hand in each pass, without going through `GameIsOver`.
  for (Case c : {Case{3}, Case{0}}) {
    manager().startDeathLerp = true;
    manager().damping = 5;
    runner().transform().SetPosition({0, c.from, 10});
    Game::gameState = GameState::GameOver;
    Seconds(3);
    EXPECT_NEAR(runnerPos().y, 0.2f, 0.01f) << c.from;
  }
}

// A run over a store that already holds records. "Highscore" is the record in coins and "Best
// Score" the one in distance, so the two must not be mixed up. The values go in before the scene
// loads, since the display takes its record from them.
class RecordRun : public RunScene {
 protected:
  void BeforeLoad() override {
    RunScene::BeforeLoad();
    store.SetInt("Highscore", 10);
    store.SetInt("TotalCoins", 2500);
    store.SetInt("Best Score", 9000);
  }
};

TEST_F(RecordRun, RecordTextShowsOnceAtTheCoinThatBeatsTheRecord) {
  StartRun();
  EXPECT_EQ(gui().highscore, 10);
  // Ten coins only equal the stored record of 10; the eleventh is the first to beat it.
  for (int i = 0; i < 10; ++i) gui().OnCoinCollected();
  EXPECT_EQ(world.Find("HighscoreText"), nullptr);
  gui().OnCoinCollected();
  EXPECT_NE(world.Find("HighscoreText"), nullptr);
  // The text lasts three seconds: still there at 2.9 s, gone at 3.1 s. The twelfth coin also beats
  // the old record but must not bring it back.
  Seconds(2.9f);
  EXPECT_NE(world.Find("HighscoreText"), nullptr);
  Seconds(0.2f);
  EXPECT_EQ(world.Find("HighscoreText"), nullptr);
  gui().OnCoinCollected();
  Frame();
  EXPECT_EQ(world.Find("HighscoreText"), nullptr);
  EXPECT_EQ(TextOf(world, "Coin Text"), "12");
}

TEST_F(RecordRun, GameOverBooksCoinsRecordAndLeaderboardAndFillsThePopup) {
  StartRun();
  for (int i = 0; i < 12; ++i) gui().OnCoinCollected();
  Seconds(1);
  manager().GameIsOver();
  Seconds(1.1f);
  EXPECT_EQ(store.GetInt("Highscore", 0), 12);
  EXPECT_EQ(store.GetInt("TotalCoins", 0), 2512);
  EXPECT_EQ(store.GetInt("Best Score", 0), 9000);  // the stored record beat this run
  // The value to submit comes from the coins, not from the distance.
  EXPECT_EQ(gui().pse->scoreToSubmit, 12);
  EXPECT_EQ(TextOf(world, "CoinsScore"), "12");
  EXPECT_EQ(TextOf(world, "DistanceScore"), std::to_string(gui().score));
  EXPECT_EQ(TextOf(world, "HighscoreValue"), "12");
  EXPECT_NE(world.Find("Background 0"), nullptr);
}

TEST_F(RecordRun, TheRunIsBookedAtTheGameOverInOneCommit) {
  StartRun();
  for (int i = 0; i < 12; ++i) gui().OnCoinCollected();
  Seconds(1);
  // Counted just before the game over, so commits made earlier in the run don't blur the
  // difference. With a single commit, the total and the record can't be stored one without the
  // other.
  const size_t before = store.Commits();
  manager().GameIsOver();
  // No frame has passed: a restart, a quit or a kill from here on keeps the run.
  EXPECT_EQ(store.Commits(), before + 1);
  EXPECT_EQ(store.GetInt("Highscore", 0), 12);
  EXPECT_EQ(store.GetInt("TotalCoins", 0), 2512);
  EXPECT_EQ(store.GetInt("Best Score", 0), 9000);
  Seconds(1.1f);
  EXPECT_EQ(store.Commits(), before + 1);  // the popup writes nothing more
  EXPECT_EQ(store.GetInt("TotalCoins", 0), 2512);
}

TEST_F(RunScene, PauseAndResumeDoNothingOnceTheRunIsOver) {
  StartRun();
  for (int i = 0; i < 3; ++i) gui().OnCoinCollected();
  manager().GameIsOver();
  gui().PauseGame();
  EXPECT_EQ(world.Find("PausePanel"), nullptr);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  // Were the resume to put the state back to Playing, the ended run could end, and book its coins,
  // a second time.
  world.FindObjectOfType<PauseScreenScript>()->ResumeButtonClicked();
  EXPECT_EQ(Game::gameState, GameState::GameOver);
  Seconds(1.1f);
  ASSERT_NE(world.Find("RestartButton"), nullptr);
  world.Find("RestartButton")->GetComponent<engine::Button>()->Press();
  Frames(2);
  // Three coins, not six: neither the refused pause and resume nor the restart books the run
  // again.
  EXPECT_EQ(store.GetInt("TotalCoins", 0), 3);
}

TEST_F(RunScene, SettingsSaveAndResetAreOneCommitEach) {
  Game::bestScore = 40;
  Game::boostPowerCount = 2;
  size_t before = store.Commits();
  Game::SaveGameSettings();
  EXPECT_EQ(store.Commits(), before + 1);
  before = store.Commits();
  Game::Reset();
  EXPECT_EQ(store.Commits(), before + 1);
  EXPECT_EQ(store.GetInt("Best Score", -1), 0);
  // The reset clears the best score but leaves the count of boosts as it was saved.
  EXPECT_EQ(store.GetInt("Boost Power", -1), 2);
}

TEST_F(RecordRun, CountersStopAtTheLimit) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    int32_t storedTotal, storedRecord, coinsBefore;
    int32_t wantCoins, wantTotal, wantRecord;
  };
  // In the first case 3 coins become 5, and kMax - 2 + 5 would overflow, so the total stops at
  // kMax while the record of 10 stands. In the second, the first coin reaches kMax and the next
  // adds nothing; 5 + kMax is capped as well.
  for (Case c : {Case{kMax - 2, 10, 3, 5, kMax, 10}, Case{5, kMax, kMax - 1, kMax, kMax, kMax}}) {
    SCOPED_TRACE(c.storedRecord);
    store.SetInt("TotalCoins", c.storedTotal);
    store.SetInt("Highscore", c.storedRecord);
    gui().highscore = c.storedRecord;
    gui().coinsCollected = c.coinsBefore;
    // The previous case left the state at GameOver, where a further `GameIsOver` books nothing.
    Game::gameState = GameState::Playing;
    gui().OnCoinCollected();
    gui().OnCoinCollected();
    EXPECT_EQ(gui().coinsCollected, c.wantCoins);
    manager().GameIsOver();
    EXPECT_EQ(store.GetInt("TotalCoins", 0), c.wantTotal);
    EXPECT_EQ(store.GetInt("Highscore", 0), c.wantRecord);
  }
}

TEST_F(RecordRun, EqualToTheRecordChangesNothingAndZeroCoinsBookNothing) {
  StartRun();
  for (int i = 0; i < 10; ++i) gui().OnCoinCollected();
  manager().GameIsOver();
  Seconds(1.1f);
  EXPECT_EQ(store.GetInt("Highscore", 0), 10);
  // Coins join the total whether or not the record falls: 2500 + 10.
  EXPECT_EQ(store.GetInt("TotalCoins", 0), 2510);
  EXPECT_EQ(TextOf(world, "HighscoreValue"), "10");
}

TEST_F(RunScene, ZeroCoinRunLeavesTheBooksAlone) {
  StartRun();
  manager().GameIsOver();
  Seconds(1.1f);
  // `HasKey` tells a key that was never written from a stored 0, which `GetInt` with a default of
  // 0 can't.
  EXPECT_FALSE(store.HasKey("Highscore"));
  EXPECT_EQ(store.GetInt("TotalCoins", 0), 0);
  EXPECT_EQ(gui().pse->scoreToSubmit, 0);
  EXPECT_EQ(TextOf(world, "CoinsScore"), "0");
  EXPECT_EQ(TextOf(world, "HighscoreValue"), "0");
}

// The restart is pressed during a pause because the time scale outlives the scene: left at 0, it
// would freeze the new run. The speed and state are checked one frame after the reload, once the
// new scene has run.
TEST_F(RunScene, RestartReloadsTheSceneAtNormalSpeed) {
  StartRun();
  gui().PauseGame();
  ASSERT_EQ(engine::Time::timeScale(), 0);
  world.Find("PauseRestartButton")->GetComponent<engine::Button>()->Press();
  Frame();
  EXPECT_TRUE(engine::GlobalLog().Contains("Restart"));
  EXPECT_EQ(world.activeSceneIndex(), 1);
  Frame();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Game::gameState, GameState::Start);
  EXPECT_EQ(gui().coinsCollected, 0);
}

TEST_F(RunScene, TweenedPauseScreenGoesBackToTheMenuAfterOneSecond) {
  auto* screen = world.FindObjectOfType<PauseScreenScript>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->transform().position(), engine::Vec3(-20, 0, 3));
  screen->BringItForward();
  Seconds(0.85f);
  EXPECT_NEAR(screen->transform().position().y, 20, 1e-3);
  // The scene change destroys the screen, and a raw pointer would not show it. The reference turns
  // false, which is how the end of the test sees that the object is gone.
  engine::Ref<engine::GameObject> ref = screen->gameObject();
  screen->MainMenuButtonClicked();
  Seconds(0.82f);
  ASSERT_TRUE(ref);
  EXPECT_NEAR(ref->transform().position().x, -26, 1e-3);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  // 0.82 s and 0.2 s make 1.02 s, just past the one-second wait; the slide to -26 is already
  // finished before the menu loads.
  Seconds(0.2f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(world.activeSceneIndex(), 0);  // "Main Menu"
}

TEST_F(RunScene, LosingFocusPausesTheRunAndOnlyAPressResumesIt) {
  world.PostApplicationFocus(false);
  Frame();
  EXPECT_EQ(engine::Time::timeScale(), 1);  // before the run starts there is nothing to pause
  StartRun();
  // A speed other than 1 shows that the resume restores the run's own speed and not just the
  // normal one.
  runner().transform().SetPosition({0, 0, 4200 + 2.5f});
  Frame();
  ASSERT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
  world.PostApplicationFocus(false);
  Frame();
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_NE(world.Find("PausePanel"), nullptr);
  world.PostApplicationFocus(true);
  Frames(30);
  EXPECT_EQ(engine::Time::timeScale(), 0);  // coming back does not resume by itself
  world.Find("ResumeButton")->GetComponent<engine::Button>()->Press();
  FinishResumeCount();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
}
