/*
 * Checks where the run scene's interface stands and which taps it takes, at portrait and landscape
 * sizes. A test sets the world's input screen size, brings the interface to the state it wants,
 * then reads back rectangles, draw quads or the pointer's answer. Rectangles and quads are in
 * screen pixels with y growing upwards, so a top edge is y plus height. The screen size is shared
 * by all the steps of a test, which is why the checking helpers end by putting 540 by 960 back.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiInput.h"
#include "game/screens/FirstRunHints.h"
#include "tests/game/RunSceneFixture.h"

using namespace brisko;
using brisko::testing::RunScene;
using engine::RectTransform;
using engine::Vec2;

namespace {

// Two portrait sizes and a landscape one. The first is also the size that the helpers restore.
const Vec2 kScreens[] = {{540, 960}, {1080, 2400}, {1280, 720}};
// Phones from 9:16 to 9:21, and landscape.
const Vec2 kTallScreens[] = {{540, 960}, {540, 1170}, {540, 1260}, {1080, 2400}, {1280, 720}};

// Step and RectOfShown are public because ExpectClearOfScoreAndCoins, a free function, calls them
// from outside the fixture.
class RunInterface : public RunScene {
 public:
  void Step() { Frame(); }
  // A hidden object fails the expectation, yet its rectangle is still returned, so the caller's
  // later checks go on and report as well.
  RectTransform::Rect RectOfShown(const char* name) {
    engine::GameObject* o = FindAnywhere(name);
    EXPECT_TRUE(o && o->activeInHierarchy()) << name << " shows";
    return RectOf(name);
  }

 protected:
  // Does not ask whether the object is active, so a closed panel can be measured too. A missing
  // object or RectTransform is a recorded failure and gives an empty rectangle, not a null
  // dereference.
  RectTransform::Rect RectOf(const char* name) {
    engine::GameObject* o = FindAnywhere(name);
    EXPECT_NE(o, nullptr) << name;
    auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    EXPECT_NE(rt, nullptr) << name;
    return rt ? rt->ScreenRect() : RectTransform::Rect{};
  }
  // The walk cannot be ended from the callback, so the test on found is what keeps the first match
  // when a name occurs twice.
  engine::GameObject* FindAnywhere(std::string_view name) {
    engine::GameObject* found = nullptr;
    world.ForEachObject([&](engine::GameObject& o) {
      if (!found && o.name() == name) found = &o;
    });
    return found;
  }
  static Vec2 Centre(const RectTransform::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
  // Each edge has half a pixel of slack for float rounding: with an outer edge at 10, an inner one
  // at 9.6 passes and one at 9.4 does not.
  static bool Inside(const RectTransform::Rect& inner, const RectTransform::Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
  }
  // Everything drawn stays on the screen and every sprite it names exists.
  void ExpectOnScreen(const char* screenName) {
    for (Vec2 s : kScreens) {
      world.input().screenSize = s;
      engine::UiDrawList list;
      engine::BuildUiDrawList(world, s, list);
      EXPECT_FALSE(list.quads.empty()) << screenName;
      for (const engine::UiQuad& q : list.quads) {
        bool on = q.x0 >= -0.5f && q.y0 >= -0.5f && q.x1 <= s.x + 0.5f && q.y1 <= s.y + 0.5f;
        EXPECT_TRUE(on) << screenName << " at " << s.x << "x" << s.y << ": quad " << q.x0 << "," << q.y0 << " - "
                        << q.x1 << "," << q.y1;
        // The first stray quad ends the check for the remaining sizes as well, so a broken layout
        // gives one message and not one for each quad.
        if (!on) return;
      }
    }
    // The error count runs from the last time the log was cleared, so it also covers the steps a
    // test took between two calls of this helper.
    world.input().screenSize = {540, 960};
    EXPECT_EQ(engine::GlobalLog().ErrorCount(), 0u) << screenName;
  }
  // The press and the release each get a frame of their own, so the interface handles them one
  // after the other at the same point.
  void Tap(Vec2 at) {
    Down(at.x, at.y);
    Frame();
    Up(at.x, at.y);
    Frame();
  }
};

TEST_F(RunInterface, EveryScreenStaysOnScreenAtEverySize) {
  // Must come first, because each ExpectOnScreen below expects no errors in the whole log.
  engine::GlobalLog().Clear();
  ExpectOnScreen("start");
  StartRun();
  // Switched on by hand so that the banner is drawn along with the pause panel.
  world.Find("Canvas")->FindChild("HighscoreText")->SetActive(true);
  gui().PauseGame();
  ExpectOnScreen("paused");
  // The second call does not resume at once: it starts the resume count, which is the next state
  // to be drawn.
  gui().PauseGame();
  Frame();
  ExpectOnScreen("resume count");
  FinishResumeCount();
  gui().ShowGameOverPopup();
  Frame();
  ExpectOnScreen("game over");
}

TEST_F(RunInterface, ThePauseButtonSitsInTheTopRightCornerAtEverySize) {
  for (Vec2 s : kScreens) {
    world.input().screenSize = s;
    RectTransform::Rect r = RectOf("PauseButton");
    // Six hundredths of the shorter side: 32.4 pixels at 540 by 960, so the button's right edge
    // must lie between 507.6 and 540. At 1280 by 720 it is 43.2 pixels.
    float margin = std::min(s.x, s.y) * 0.06f;
    EXPECT_GT(r.x + r.width, s.x - margin) << s.x;
    EXPECT_LT(r.x + r.width, s.x) << s.x;
    EXPECT_GT(r.y + r.height, s.y - margin) << s.x;
    EXPECT_LT(r.y + r.height, s.y) << s.x;
    if (s.y > s.x) {
      EXPECT_GT(r.width, s.x * 0.12f) << "on a phone, big enough for a thumb";
    }
  }
}

// What shows over a run for seconds (the new-record banner, the power-up rows, a move
// prompt) must leave the score and the coin count (3D texts riding with the camera, which
// show lower on tall screens) in view on every screen. Each text is taken as the block its
// icon and a five-digit number fill.
void ExpectClearOfScoreAndCoins(RunInterface& test, engine::World& world, GamePlayGUI& gui,
                                const std::vector<const char*>& names) {
  // A failed ASSERT here leaves only this helper; the test that called it carries on.
  const engine::Camera* camera = engine::Camera::mainOf(world);
  ASSERT_NE(camera, nullptr);
  for (Vec2 s : kTallScreens) {
    world.input().screenSize = s;
    // The camera fits its view to the screen after the frame's steps; the rows follow the
    // coins in the next frame.
    test.Step();
    test.Step();
    for (const char* name : names) {
      const RectTransform::Rect r = test.RectOfShown(name);
      for (engine::TextMesh* t : {gui.scoreText.get(), gui.coinText.get()}) {
        const engine::Transform& tr = t->transform();
        const engine::Vec3 at = tr.position();
        const float em = 0.5f * t->characterSize;  // half a world unit per character size
        const engine::Vec3 right = tr.rotation() * engine::Vec3{1, 0, 0}, up = tr.rotation() * engine::Vec3{0, 1, 0};
        // The block starts at the text's position and runs five ems to the right and 0.6 em up and
        // down. With a character size of 2 the em is 1, so it is 5 by 1.2 world units. The text's
        // own right and up axes are used because it turns with the camera.
        const engine::Vec3 a = camera->WorldToScreenPoint(at - up * (em * 0.6f), s);
        const engine::Vec3 b = camera->WorldToScreenPoint(at + right * (em * 5) + up * (em * 0.6f), s);
        // Two rectangles are apart when one lies wholly beyond the other on either axis; touching
        // edges count as overlapping. The min and max make the order of the projected corners
        // irrelevant.
        const bool apart = r.x > std::max(a.x, b.x) || r.x + r.width < std::min(a.x, b.x) || r.y > std::max(a.y, b.y) ||
                           r.y + r.height < std::min(a.y, b.y);
        EXPECT_TRUE(apart) << name << " over " << t->gameObject()->name() << " at " << s.x << "x" << s.y << ": text "
                           << a.x << "," << a.y << " - " << b.x << "," << b.y << ", " << name << " " << r.x << ","
                           << r.y;
      }
    }
  }
  world.input().screenSize = {540, 960};
}

TEST_F(RunInterface, TheRecordBannerAndThePowerUpRowsLeaveTheScoreAndCoinsInViewAtEverySize) {
  StartRun();
  gui().highscoreText->SetActive(true);
  PlayerPowerManager::instance->EnableMagnet();
  PlayerPowerManager::instance->EnableSlowTime();
  PlayerPowerManager::instance->EnableJetPack();
  // The rows must stay up through the whole check below, which steps ten frames: two at each of
  // the five sizes.
  Frame();
  ExpectClearOfScoreAndCoins(*this, world, gui(),
                             {"HighscoreText", "MagnetPowerUp", "SlowTimePowerUp", "JetPackPowerUp"});
}

// On the real track: seed 1 lays a large barricade dead ahead, and its prompt comes up.
class RunInterfaceOnTrack : public RunInterface {
 protected:
  // With no test blocks set, the scene is built from the real ones.
  void BeforeLoad() override { content::SetTestBlockTemplates({}); }
};

TEST_F(RunInterfaceOnTrack, TheMovePromptLeavesTheScoreAndCoinsInViewAtEverySize) {
  Game::ResetStatics();
  // The fixture has already loaded a scene, so it is loaded again here. The seed has to be set
  // before that load for the track laid to follow from it.
  world.random().Seed(1);
  ASSERT_TRUE(world.LoadSceneImmediately(1));
  Frame();
  StartRun();
  // The hints' instance is tested first because it may be null; showing is negative while no
  // prompt is up.
  ASSERT_TRUE(RunUntil([] { return FirstRunHints::instance && FirstRunHints::instance->showing() >= 0; }, 4));
  ExpectClearOfScoreAndCoins(*this, world, gui(), {"RollHint"});
  // A power-up's row on the left and the prompt on the right share the height below the
  // coins: they stand side by side.
  PlayerPowerManager::instance->EnableMagnet();
  for (Vec2 s : kTallScreens) {
    world.input().screenSize = s;
    Frames(2);
    const RectTransform::Rect row = RectOfShown("MagnetPowerUp"), prompt = RectOfShown("RollHint");
    EXPECT_LT(row.x + row.width, prompt.x) << "at " << s.x << "x" << s.y;
  }
  world.input().screenSize = {540, 960};
  EXPECT_GE(FirstRunHints::instance->showing(), 0) << "the prompt stayed up throughout";
}

// Nothing here opens the pause panel or the popup: RectOf measures them closed, straight after the
// screen size changes.
TEST_F(RunInterface, PanelsHoldTheirButtonsAndTheResultsPairLabelsWithValues) {
  for (Vec2 s : kScreens) {
    world.input().screenSize = s;
    RectTransform::Rect card = RectOf("PauseCard");
    for (const char* b : {"ResumeButton", "PauseRestartButton", "PauseMenuButton"})
      EXPECT_TRUE(Inside(RectOf(b), card)) << b << " at " << s.x;
    EXPECT_NEAR(Centre(RectOf("PausedTitle")).x, Centre(card).x, 0.5f);

    RectTransform::Rect popup = RectOf("GameOverPopup");
    for (const char* b :
         {"RestartButton", "MenuButton", "LeaderboardButton", "CoinsScore", "DistanceScore", "HighscoreValue"})
      EXPECT_TRUE(Inside(RectOf(b), popup)) << b << " at " << s.x;
    struct Row {
      const char* label;
      const char* value;
    };
    // Starts above any screen position so that the first row passes. As y grows upwards, each
    // later row needs a smaller centre: 500, 450, 400 would pass.
    float lastY = 1e9f;
    for (Row row :
         {Row{"CoinsLabel", "CoinsScore"}, Row{"DistanceLabel", "DistanceScore"}, Row{"BestLabel", "HighscoreValue"}}) {
      Vec2 l = Centre(RectOf(row.label)), v = Centre(RectOf(row.value));
      EXPECT_NEAR(l.y, v.y, 0.5f) << row.value;
      EXPECT_LT(l.x, v.x) << row.value;
      EXPECT_LT(v.y, lastY) << "rows go down the popup in order";
      lastY = v.y;
    }
    EXPECT_GT(Centre(RectOf("GameOverTitle")).y, lastY);
    // Here the popup is the inner rectangle: each of the character's background frames, numbered
    // from 0, has to enclose it.
    for (size_t i = 0; i < gui().background.size(); ++i) {
      std::string frame = "BackgroundFrame " + std::to_string(i);
      EXPECT_TRUE(Inside(popup, RectOf(frame.c_str()))) << "the character's frame shows around the popup";
    }
  }
}

TEST_F(RunInterface, LabelsFitTheirRectanglesAtTheReferenceSize) {
  // The labels are measured with real glyphs, so a machine without the font skips the test.
  if (!std::filesystem::exists(std::string(engine::DefaultFontPath()))) GTEST_SKIP() << "no font";
  world.input().screenSize = {540, 960};
  std::vector<engine::Text*> texts;
  world.Find("Canvas")->GetComponentsInChildren(texts, true);
  // Guards against passing with few or no labels to look at.
  ASSERT_GT(texts.size(), 10u);
  for (engine::Text* t : texts) {
    if (t->color.a == 0) continue;
    auto* rt = t->GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr) << t->gameObject()->name();
    // A best-fit text may shrink, so it only has to fit at its smallest size; the others must fit
    // at their set size.
    int size = t->bestFit ? t->minFontSize : t->fontSize;
    Vec2 ink = engine::MeasureText(engine::GlyphAtlasFor(t->font), t->text, static_cast<float>(size));
    EXPECT_LE(ink.x, rt->ScreenRect().width) << t->gameObject()->name();
    EXPECT_LE(ink.y, rt->ScreenRect().height + 2) << t->gameObject()->name();
  }
}

// UiPointer returns true when the interface keeps the pointer and false when it is left to the
// game. With all three flags false, only the position matters.
TEST_F(RunInterface, TapsReachTheButtonsUnderThemAndPassTheHintsToTheGame) {
  world.input().screenSize = {540, 960};
  // The start hints are decoration: a tap on them is the game's tap to start.
  EXPECT_FALSE(engine::UiPointer(world, false, false, false, Centre(RectOf("TapToStart"))));
  StartRun();
  ASSERT_EQ(Game::gameState, GameState::Playing);

  Tap(Centre(RectOf("PauseButton")));
  EXPECT_TRUE(gui().isPaused());
  // The pause panel takes every tap: the run cannot be touched behind it.
  EXPECT_TRUE(engine::UiPointer(world, false, false, false, {20, 20}));
  Tap(Centre(RectOf("ResumeButton")));
  // During the resume count the run is still held and out of reach; the pause button
  // still pauses.
  EXPECT_TRUE(gui().isPaused());
  EXPECT_TRUE(engine::UiPointer(world, false, false, false, {20, 20}));
  Tap(Centre(RectOf("PauseButton")));
  EXPECT_NE(world.Find("PausePanel"), nullptr);
  Tap(Centre(RectOf("ResumeButton")));
  FinishResumeCount();
  EXPECT_FALSE(gui().isPaused());
  // Being unpaused is not enough: game time has to run at full speed again too.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
