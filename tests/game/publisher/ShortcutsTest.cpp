// The game-centre prompt, the more-games and privacy buttons, and the ad test screen, on
// the recorder host with the calendar fixed.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "content/ADManagerObject.h"
#include "engine/core/Clock.h"
#include "engine/core/FixedClock.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/host/RecorderHost.h"
#include "engine/ui/RectTransform.h"
#include "game/publisher/ADManager.h"
#include "game/publisher/Demo.h"
#include "game/publisher/MoreScript.h"
#include "game/publisher/NewBehaviourScript.h"
#include "game/publisher/VivoScript.h"
#include "game/publisher/YszcScripte.h"

using namespace brisko;
using engine::CalendarDate;

namespace {

constexpr float kFrame = 0.1f;
// Holds only a day of the month, as an int. With nothing stored the prompt reads 0, which matches
// no day, so the button shows.
constexpr const char* kDayKey = "vivo_gamecenter_day";

// Places a manager with the given region and offers under a fixed calendar. The host bridge and
// clock are attached before the manager exists, and the calls made while starting are marked read,
// so a test sees only its own.
struct Shortcuts {
  explicit Shortcuts(gnhw region = gnhw::CN, bool hasMore = true, bool isApplication = false) {
    ADManager::_instance.reset();
    ADManager::launchRegion = region;
    host.SetAnswer("getGGtype", 1);
    world.SetHostBridge(&host);
    engine::Clock::SetDevice(&clock);
    engine::GlobalLog().Clear();
    content::PlaceADManager(world);
    ads = ADManager::_instance.get();
    // Both flags are written after the manager is placed but before its first frame and before any
    // button exists, because the buttons read them once, when they start.
    ads->hasMore = hasMore;
    ads->isApplication = isApplication;
    world.Frame(kFrame);
    host.MarkRead();
  }
  ~Shortcuts() {
    // The clock is a member but is registered globally, and the host is destroyed before the
    // world. Both are detached here so that nothing keeps a pointer to a dead member.
    engine::Clock::SetDevice(nullptr);
    ADManager::launchRegion.reset();
    world.SetHostBridge(nullptr);
  }

  // A fresh prompt, as a screen that carries it opens: the dialog hidden, both buttons
  // shown as the scene has them.
  struct Prompt {
    VivoScript* script;
    engine::GameObject *dialog, *btn1, *btn2;
  };
  // Each call builds another prompt under the same object name. Older ones are not removed, so a
  // test should look at the objects returned to it.
  Prompt OpenPrompt(bool btn1Active = true) {
    engine::GameObject* root = world.CreateObject("GameCenterPrompt");
    Prompt p{nullptr, root->CreateChild("gamecenterLayer", false), root->CreateChild("btn1", btn1Active),
             root->CreateChild("btn2")};
    p.script = root->AddComponent<VivoScript>();
    p.script->gamecenterLayer = p.dialog;
    p.script->btn1 = p.btn1;
    p.script->btn2 = p.btn2;
    // The script's three pointers have to be filled before this frame, in which it starts and
    // decides whether btn1 shows.
    world.Frame(kFrame);
    return p;
  }
  // Travels the way a host reply does, addressed to the manager by object and method name; the
  // frame gives it time to be delivered and acted on.
  void Message(const char* method) {
    host.Send("ADManager", method);
    world.Frame(kFrame);
  }
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const auto& c : host.Unread())
      if (!c.query) out.push_back(engine::RecorderHost::Describe(c));
    // Reading consumes, so each call returns only what was sent since the previous one.
    host.MarkRead();
    return out;
  }
  static size_t Logged(std::string_view line) { return engine::GlobalLog().Count(line); }

  engine::World world;
  engine::RecorderHost host;
  engine::FixedClock clock{{2026, 1, 5}};
  ADManager* ads = nullptr;
};

}  // namespace

TEST(GameCenterPrompt, TheButtonShowsOnEveryDayButTheOneLastEntered) {
  struct Case {
    std::optional<int> stored;
    CalendarDate today;
    bool shown;
  };
  // The rule is "different from the stored day", not "later than": with 5 stored, the 4th shows
  // the button as well as the 6th.
  for (const Case& c : {
           Case{std::nullopt, {2026, 1, 1}, true},
           Case{std::nullopt, {2026, 1, 31}, true},
           Case{5, {2026, 1, 5}, false},
           Case{5, {2026, 1, 6}, true},
           Case{5, {2026, 1, 4}, true},
           // Only the day of the month counts: the 5th of the next month is "the same day".
           Case{5, {2026, 2, 5}, false},
           Case{31, {2026, 2, 1}, true},
       }) {
    SCOPED_TRACE(std::to_string(c.stored.value_or(0)) + " on " + std::to_string(c.today.month) + "/" +
                 std::to_string(c.today.day));
    // Both starting states are tried because the prompt must set the button either way: switch on
    // one that the scene left hidden, and hide one that was showing.
    for (bool startsActive : {true, false}) {
      Shortcuts s;
      if (c.stored) engine::PlayerPrefs::SetInt(kDayKey, *c.stored);
      s.clock.Set(c.today);
      Shortcuts::Prompt p = s.OpenPrompt(startsActive);
      EXPECT_EQ(p.btn1->activeSelf(), c.shown);
      EXPECT_TRUE(p.btn2->activeSelf());
      EXPECT_EQ(Shortcuts::Logged("=======recourdday:" + std::to_string(c.stored.value_or(0))), 1u);
    }
  }
}

TEST(GameCenterPrompt, EnteringHidesBothButtonsAndKeepsThemHiddenUntilAnotherDay) {
  Shortcuts s;
  s.clock.Set({2026, 1, 5});
  Shortcuts::Prompt p = s.OpenPrompt();
  ASSERT_TRUE(p.btn1->activeSelf());
  // This press only opens the dialog. The single call listed below belongs to open, so clickbtn
  // itself sends nothing to the host.
  s.world.DeliverMessage("GameCenterPrompt", "clickbtn", std::nullopt);
  EXPECT_TRUE(p.dialog->activeSelf());
  s.world.DeliverMessage("GameCenterPrompt", "open", std::nullopt);
  EXPECT_EQ(s.Calls(), std::vector<std::string>{"enterVivoGameCenter()"});

  // The buttons go, the day is stored and the reward toast appears only on this reply, not when
  // the request is sent.
  s.Message("enterVivoGameCenterSucccess");
  EXPECT_FALSE(p.btn1->activeSelf());
  EXPECT_FALSE(p.btn2->activeSelf());
  EXPECT_EQ(Shortcuts::Logged(" == enter=="), 1u);
  EXPECT_EQ(s.Calls(), std::vector<std::string>{"androidToast(\"恭喜获得奖励\")"});
  EXPECT_EQ(engine::PlayerPrefs::GetInt(kDayKey), 5);

  struct Reopen {
    CalendarDate today;
    bool shown;
  };
  // Reopening does not write the day again, so all four rows are compared with the 5 stored above:
  // both 5ths hide the button, both 6ths show it.
  for (const Reopen& r : {Reopen{{2026, 1, 5}, false}, Reopen{{2026, 1, 6}, true}, Reopen{{2026, 2, 5}, false},
                          Reopen{{2026, 2, 6}, true}}) {
    SCOPED_TRACE(std::to_string(r.today.month) + "/" + std::to_string(r.today.day));
    s.clock.Set(r.today);
    EXPECT_EQ(s.OpenPrompt().btn1->activeSelf(), r.shown);
  }
}

TEST(GameCenterPrompt, WithoutTheHostsSuccessThePromptStaysAndNoDayIsStored) {
  Shortcuts s;
  Shortcuts::Prompt p = s.OpenPrompt();
  s.world.DeliverMessage("GameCenterPrompt", "open", std::nullopt);
  // Two seconds without a reply, to show that no timeout takes the place of the host's success.
  for (int i = 0; i < 20; ++i) s.world.Frame(kFrame);
  EXPECT_TRUE(p.btn1->activeSelf());
  EXPECT_TRUE(p.btn2->activeSelf());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(kDayKey));
  EXPECT_EQ(s.Calls(), std::vector<std::string>{"enterVivoGameCenter()"});
  EXPECT_TRUE(s.OpenPrompt().btn1->activeSelf());

  // A success that comes after the screen is gone stores nothing and touches nothing.
  s.world.Destroy(p.script->gameObject());
  s.world.Frame(kFrame);
  // The prompt that asked is destroyed by now. The one opened since then made no request, so the
  // reply finds no action to run and the day stays unset.
  s.Message("enterVivoGameCenterSucccess");
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(kDayKey));
  EXPECT_EQ(Shortcuts::Logged(" == enter=="), 0u);
}

TEST(StoreButtons, RegionAndTheHostsOfferDecideWhichButtonsStay) {
  struct Case {
    gnhw region;
    bool hasMore, isApplication;
    bool more, yszc;
  };
  // Outside region EN the yszc button always stays. The more button also needs hasMore to be true
  // and isApplication to be false, and in EN both go whatever the flags say.
  for (const Case& c : {Case{gnhw::CN, true, false, true, true}, Case{gnhw::APP, true, false, true, true},
                        Case{gnhw::EN, true, false, false, false}, Case{gnhw::CN, false, false, false, true},
                        Case{gnhw::CN, true, true, false, true}, Case{gnhw::EN, false, true, false, false},
                        Case{gnhw::APP, false, false, false, true}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.region)) + (c.hasMore ? " hasMore" : "") +
                 (c.isApplication ? " isApplication" : ""));
    Shortcuts s(c.region, c.hasMore, c.isApplication);
    engine::GameObject* more = s.world.CreateObject("more");
    more->AddComponent<MoreScript>();
    engine::GameObject* yszc = s.world.CreateObject("yszc");
    yszc->AddComponent<YszcScripte>();
    s.world.Frame(kFrame);
    EXPECT_EQ(more->activeSelf(), c.more);
    EXPECT_EQ(yszc->activeSelf(), c.yszc);
  }
}

TEST(StoreButtons, PressesReachTheHostAndVisibilityIsDecidedOnce) {
  Shortcuts s(gnhw::CN);
  engine::GameObject* more = s.world.CreateObject("more");
  more->AddComponent<MoreScript>();
  engine::GameObject* yszc = s.world.CreateObject("yszc");
  yszc->AddComponent<YszcScripte>();
  s.world.Frame(kFrame);
  s.world.DeliverMessage("more", "clickMore", std::nullopt);
  s.world.DeliverMessage("yszc", "clickMore", std::nullopt);
  EXPECT_EQ(s.Calls(), (std::vector<std::string>{"more()", "yszc()"}));
  EXPECT_EQ(Shortcuts::Logged("==more=="), 1u);
  EXPECT_EQ(Shortcuts::Logged("==yszc=="), 1u);

  // Later changes of the manager's settings do not move buttons already decided.
  s.ads->isGuoNei = false;
  s.ads->hasMore = false;
  // Only this button is switched off and on, to show that being enabled again does not repeat the
  // decision made at the start.
  more->SetActive(false);
  more->SetActive(true);
  s.world.Frame(kFrame);
  EXPECT_TRUE(more->activeSelf());
  EXPECT_TRUE(yszc->activeSelf());
}

// Uses a bare world instead of the fixture, since that would place a manager. The reset drops any
// instance left by an earlier test.
TEST(StoreButtons, WithoutAnAdManagerTheyStepAsideWithOneLine) {
  engine::World world;
  ADManager::_instance.reset();
  engine::GlobalLog().Clear();
  engine::GameObject* more = world.CreateObject("more");
  more->AddComponent<MoreScript>();
  world.CreateObject("yszc")->AddComponent<YszcScripte>();
  world.Frame(kFrame);
  world.DeliverMessage("more", "clickMore", std::nullopt);
  EXPECT_TRUE(more->activeSelf());
  // One error for each button as it starts and one for the press: 2 + 1. The buttons stay visible,
  // because without a manager there is nothing to decide by.
  EXPECT_EQ(engine::GlobalLog().ErrorCount(), 3u);
}

namespace {

// Adds the test screen to the fixture's world. Its constructor ends with one frame, which starts
// the screen's clock, so the timing test below begins at 0.1 s and not at 0.
struct TestScreen : Shortcuts {
  TestScreen() : Shortcuts(gnhw::EN) {
    engine::GameObject* root = world.CreateObject("Demo");
    menu = root->CreateChild("menu");
    nativeImg = root->CreateChild("nativeImg", false);
    demo = root->AddComponent<Demo>();
    demo->menu = menu;
    demo->nativeImg = nativeImg;
    world.Frame(kFrame);
    host.MarkRead();
  }
  // Presses the operation as a button does, then lets the interstitial cooldown (1 s
  // outside China) run out so that the next press is judged alone.
  std::vector<std::string> Press(const char* op, std::optional<std::string> text = {}) {
    world.DeliverMessage("Demo", op, text);
    // Taken before any frame runs, so the list holds just what the press itself sent.
    std::vector<std::string> calls = Calls();
    // 12 frames are 1.2 s, a little more than the cooldown; what arrives in that time is then
    // marked read so it cannot leak into the next press.
    for (int i = 0; i < 12; ++i) world.Frame(kFrame);
    host.MarkRead();
    return calls;
  }
  Demo* demo;
  engine::GameObject *menu, *nativeImg;
};

}  // namespace

TEST(AdTestScreen, EveryButtonMakesItsOneRequest) {
  // All rows share one screen, and the waits between presses carry it past the moments when its
  // panel hides and returns. That does not matter, as the messages go to the root object, which
  // stays active.
  TestScreen t;
  struct Case {
    const char* op;
    std::optional<std::string> text;
    std::vector<std::string> calls;
  };
  // The lists must match exactly, so an extra call fails a row as well as a missing one. Apart
  // from "home", the arguments come from the screen and not from the test.
  for (const Case& c : std::vector<Case>{
           {"showInsert", {}, {"showInsertIdIndex(1)"}},
           {"showInsertid", "home", {"showInsertId(\"home\")"}},
           {"showInsertSize", {}, {"showInsertSzie(50)"}},
           {"showInsertVideo", {}, {"FullScreenVideo()"}},
           {"showVideo", {}, {"showVideo()"}},
           {"showBanner", {}, {"showBanner()"}},
           {"hideBanner", {}, {"hideBanner()"}},
           {"showNative", {}, {"showNative(30, 10, 40)"}},
           {"hidNative", {}, {"hideNative()"}},
           {"nativeImageBtnClicked", {}, {"nativeImageBtnClicked_self()"}},
           {"onEvent", {}, {"onEvent(\"enterGame\")"}},
           {"haoping", {}, {"haoping()"}},
           {"slts", {}, {"slts(16, \"\")"}},
           {"more", {}, {"more()"}},
           {"yszc", {}, {"yszc()"}},
           {"exitgame", {}, {"exitGame()"}},
           {"enterGameCenter", {}, {"enterVivoGameCenter()"}},
       }) {
    SCOPED_TRACE(c.op);
    EXPECT_EQ(t.Press(c.op, c.text), c.calls);
  }
}

TEST(AdTestScreen, TheRepliesRunTheScreensOwnActions) {
  TestScreen t;
  struct Case {
    const char* op;
    const char* reply;
    const char* line;
  };
  for (const Case& c :
       {Case{"showVideo", "onVideoComplete", "这里写获得奖励的方法"}, Case{"showBanner", "onBannerClose", "=onclose=="},
        Case{"enterGameCenter", "enterVivoGameCenterSucccess", "获得奖励"}}) {
    SCOPED_TRACE(c.op);
    t.Press(c.op);
    // Over a second has passed since the press, so a line found here would mean that the action
    // ran without waiting for the reply.
    EXPECT_EQ(Shortcuts::Logged(c.line), 0u);
    t.Message(c.reply);
    EXPECT_EQ(Shortcuts::Logged(c.line), 1u);
  }
  // The video has no failure action: closing early only logs and toasts.
  t.Press("showVideo");
  t.Message("onVideoClose");
  // The count is still the 1 from the completed video above: closing early must not add a second
  // reward.
  EXPECT_EQ(Shortcuts::Logged("这里写获得奖励的方法"), 1u);
}

TEST(AdTestScreen, ThePanelHidesAtTwoSecondsAndReturnsAtFourAndTheNativeAdShowsOnRequest) {
  TestScreen t;
  EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::AutoRotation);
  // One frame has run since the screen started.
  struct Step {
    int frames;
    bool menu;
  };
  // With the frame already run, the looks fall at 1.9, 2.1, 3.9, 4.1 and 7.1 s. The first four
  // bracket the two switches, and the last shows that the panel does not hide again.
  for (const Step& s : {Step{18, true}, Step{2, false}, Step{18, false}, Step{2, true}, Step{30, true}}) {
    for (int i = 0; i < s.frames; ++i) t.world.Frame(kFrame);
    EXPECT_EQ(t.menu->activeSelf(), s.menu) << t.world.time().time;
  }
  EXPECT_FALSE(t.nativeImg->activeSelf());
  // The native ad has stayed hidden through the whole panel cycle; only this message switches it
  // on.
  t.world.DeliverMessage("Demo", "showNativeImg", std::nullopt);
  EXPECT_TRUE(t.nativeImg->activeSelf());
  t.world.DeliverMessage("Demo", "hide", std::nullopt);
  EXPECT_FALSE(t.menu->activeSelf());
  t.world.DeliverMessage("Demo", "show", std::nullopt);
  EXPECT_TRUE(t.menu->activeSelf());
}

TEST(CornerDiagnostic, LogsItsRectanglesFourCorners) {
  engine::World world;
  // Cleared so that the exact count of 4 below covers this component's lines alone.
  engine::GlobalLog().Clear();
  engine::GameObject* o = world.CreateObject("Frame");
  auto* rect = o->AddComponent<engine::RectTransform>();
  rect->Place({0.5f, 0.5f}, {0, 0}, {40, 20});
  o->AddComponent<NewBehaviourScript>();
  world.Frame(kFrame);
  const std::vector<engine::LogLine> lines = engine::GlobalLog().Lines();
  ASSERT_EQ(lines.size(), 4u);
  const auto corners = rect->GetWorldCorners();
  // Bottom left, top left, top right, bottom right, one line each.
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(lines[i].text);
    float x = 0, y = 0, z = 0;
    // sscanf returns the number of values it read, so 3 means the whole line was understood;
    // otherwise the comparisons would run against zeros.
    ASSERT_EQ(std::sscanf(lines[i].text.c_str(), "(%f, %f, %f)", &x, &y, &z), 3);
    EXPECT_FLOAT_EQ(x, corners[i].x);
    EXPECT_FLOAT_EQ(y, corners[i].y);
    EXPECT_FLOAT_EQ(z, corners[i].z);
  }
  // Opposite corners give the width and the left pair gives the height. This also ties the indices
  // to the order named above, which the line-by-line comparison alone would not.
  EXPECT_FLOAT_EQ(corners[2].x - corners[0].x, 40);
  EXPECT_FLOAT_EQ(corners[1].y - corners[0].y, 20);
}
