// The desktop host's screens as a state machine, without a window: what each host
// operation shows, the messages it sends back, and which presses it keeps from the game.
#include "app/DesktopHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DesktopHostView.h"
#include "engine/host/HostMessageQueue.h"
#include "engine/ui/GlyphAtlas.h"
#include "game/core/GameLinks.h"

namespace brisko::app {
namespace {

using engine::HostArg;
using Cover = DesktopHost::Cover;

// Call sends each request under this class name; BadCallsAreErrorsThatChangeNothing checks that a
// request under another class name is refused.
constexpr std::string_view kClass = "com.game.common.VelmarMainActivity";
constexpr engine::Vec2 kScreen{540, 960};

class DesktopHostTest : public ::testing::Test {
 protected:
  // The host gets a pointer to the fixture's own queue and callbacks that capture `this`, so the
  // fixture must stay where it is while the host is in use. Links are only recorded, so no test
  // opens a browser.
  explicit DesktopHostTest(DesktopHost::Settings settings = {}) : host(settings) {
    host.AttachMessages(&queue);
    host.openLink = [this](std::string_view url) {
      opened.emplace_back(url);
      return true;
    };
    host.onCoverChanged = [this](bool covered) { coverChanges.push_back(covered); };
  }

  // Returns whether the host accepted the request and drops the error text; a test that needs the
  // text calls CallStatic itself.
  bool Call(std::string_view op, std::vector<HostArg> args = {}) {
    std::string error;
    return host.CallStatic(kClass, op, args, error);
  }
  // Messages sent since the last call, as "target.operation" or "target.operation(text)".
  std::vector<std::string> Sent() {
    // Reading uses the messages up: a second call returns only what was sent in between, which
    // lets a test check that a later step sent nothing.
    std::vector<std::string> out;
    std::vector<engine::HostMessage> batch;
    size_t n = queue.Take(batch, 1000, 1 << 20);
    for (size_t i = 0; i < n; ++i)
      out.push_back(batch[i].target + "." + batch[i].operation + (batch[i].hasText ? "(" + batch[i].text + ")" : ""));
    return out;
  }
  // One frame's pointer edge at `p`, through the host; returns what the game would see.
  engine::InputState Press(engine::Vec2 p, bool down, bool up) {
    // Each call starts from a fresh state, so no key or edge carries over from the frame before.
    // TakeInput changes the state in place, and what is left in it is the game's share. A press
    // (true, false) counts as held, a release (false, true) does not.
    engine::InputState in;
    in.screenSize = kScreen;
    in.pointerPosition = p;
    in.pointerWentDown = down;
    in.pointerCameUp = up;
    in.pointerHeld = down && !up;
    host.TakeInput(in);
    return in;
  }
  // Two frames, because the host acts on the release: a button fires only when the pointer goes
  // down and comes up on it.
  void Click(engine::Vec2 p) {
    Press(p, true, false);
    Press(p, false, true);
  }
  static engine::Vec2 Centre(const DesktopHost::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
  // Computed from the same screen size that Press reports, so the centres of these rectangles land
  // on the host's own buttons.
  DesktopHost::Layout layout = DesktopHost::LayoutFor(kScreen);

  // Declared before the host and so destroyed after it: the pointer given to AttachMessages stays
  // valid for the host's whole life.
  engine::HostMessageQueue queue;
  DesktopHost host;
  std::vector<std::string> opened;
  std::vector<bool> coverChanges;
};

// Each video ending, from the request to the screen closing.
struct VideoCase {
  const char* name;
  bool rewarded;
  double watchSeconds;  // real time before the close button is pressed
  // The complete list in sending order; empty means the host must stay silent.
  std::vector<std::string> messages;
};

class DesktopHostVideos : public DesktopHostTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(DesktopHostVideos, SendTheMessagesOfHowTheVideoEnded) {
  const VideoCase& c = GetParam();
  ASSERT_TRUE(Call(c.rewarded ? "showVideo" : "FullScreenVideo"));
  EXPECT_EQ(host.cover(), c.rewarded ? Cover::RewardedVideo : Cover::FullScreenVideo);
  // Time passes in steps of 0.1 s, as over many frames. The small tolerance keeps rounding in the
  // sum from adding a step: 4.5 s gives 45 ticks, 6 s gives 60, and 0 gives none, so that case
  // closes the video before any time has passed.
  for (double t = 0; t + 1e-9 < c.watchSeconds; t += 0.1) host.Tick(0.1);
  Click(Centre(layout.close));
  EXPECT_EQ(host.cover(), Cover::None);
  EXPECT_EQ(Sent(), c.messages);
  // Exactly one change each way: reaching the end of the video must not uncover the game before
  // the close button does.
  EXPECT_EQ(coverChanges, (std::vector<bool>{true, false}));
}

// The rewarded cases fix the video length between 4.5 s, still too early, and 6 s, already
// complete; a change of kVideoSeconds beyond that range needs new times here. The full-screen
// video reports nothing, watched or skipped. The names become part of the test names, so they must
// be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    All, DesktopHostVideos,
    ::testing::Values(VideoCase{"watched", true, 6, {"ADManager.onVideoShow", "ADManager.onVideoComplete"}},
                      VideoCase{"closedEarly", true, 4.5, {"ADManager.onVideoShow", "ADManager.onVideoClose"}},
                      VideoCase{"closedAtOnce", true, 0, {"ADManager.onVideoShow", "ADManager.onVideoClose"}},
                      VideoCase{"fullScreenWatched", false, 6, {}}, VideoCase{"fullScreenSkipped", false, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopHostTest, AWatchedVideoCompletesOnceAndWaitsForTheClose) {
  ASSERT_TRUE(Call("showVideo"));
  // Stops 0.01 s short of the end; the next tick of 0.02 s goes 0.01 s past it, so the two checks
  // enclose the moment of completion. The further 10 s show that completion is not reported again.
  host.Tick(DesktopHost::kVideoSeconds - 0.01);
  EXPECT_FALSE(host.videoFinished());
  host.Tick(0.02);
  EXPECT_TRUE(host.videoFinished());
  host.Tick(10);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"ADManager.onVideoShow", "ADManager.onVideoComplete"}));
  EXPECT_TRUE(host.covered()) << "the end card stays until the player closes it";
  // A second request while the end card is up is answered by the video on screen.
  ASSERT_TRUE(Call("showVideo"));
  // The repeated request is accepted, yet brings no second onVideoShow.
  EXPECT_TRUE(Sent().empty());
}

class DesktopHostFailing : public DesktopHostTest {
 protected:
  // Designated initializers must follow the order in which Settings declares its members. The 2
  // and the 1 are the answers the queries at the end of the test expect.
  DesktopHostFailing() : DesktopHostTest({.ggtype = 2, .languageType = 1, .videosFail = true}) {}
};

TEST_F(DesktopHostFailing, EveryVideoFailsWithoutCoveringTheGame) {
  ASSERT_TRUE(Call("showVideo"));
  ASSERT_TRUE(Call("FullScreenVideo"));
  ASSERT_TRUE(Call("showVideo"));
  // Three requests but two messages: the full-screen video fails silently, just as it ends
  // silently when it works.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"ADManager.onVideoFailed", "ADManager.onVideoFailed"}));
  EXPECT_FALSE(host.covered());
  // Stricter than the check before it: a screen that came up and went down again at once would
  // also leave the host uncovered, but would have left entries here.
  EXPECT_TRUE(coverChanges.empty());
  int answer = 0;
  std::string error;
  ASSERT_TRUE(host.QueryInt("getGGtype", answer, error));
  EXPECT_EQ(answer, 2);
  ASSERT_TRUE(host.QueryInt("getLanguageType", answer, error));
  EXPECT_EQ(answer, 1);
}

TEST_F(DesktopHostTest, OneScreenCoversAtATimeAndTheFocusChangesOnlyAtItsEdges) {
  ASSERT_TRUE(Call("showInsertIdIndex", {7}));
  EXPECT_EQ(host.cover(), Cover::Interstitial);
  ASSERT_TRUE(Call("showVideo"));  // a video takes the screen over the interstitial
  EXPECT_EQ(host.cover(), Cover::RewardedVideo);
  // A request that loses to the screen already up still counts as accepted, so the call returns
  // true.
  ASSERT_TRUE(Call("showInsertId", {std::string("x")}));  // but not the other way round
  EXPECT_EQ(host.cover(), Cover::RewardedVideo);
  // Going from the interstitial to the video is no edge: the game was covered before and after, so
  // it hears of it once.
  EXPECT_EQ(coverChanges, (std::vector<bool>{true}));
  // Escape is the phone's back button.
  engine::InputState in;
  in.screenSize = kScreen;
  in.PressKey(engine::Key::Escape);
  in.PressKey(engine::Key::Left);
  in.PressKey(engine::Key::K);
  // This one frame both closes the screen and has its keys filtered. Left must not slip through
  // just because Escape uncovered the game in the same call, and Escape itself is used up, so the
  // game does not act on it too.
  host.TakeInput(in);
  EXPECT_FALSE(in.keysDown.test(static_cast<size_t>(engine::Key::Left)))
      << "keys under a covering screen are the host's";
  EXPECT_FALSE(in.keysDown.test(static_cast<size_t>(engine::Key::Escape)));
  EXPECT_TRUE(in.keysDown.test(static_cast<size_t>(engine::Key::K))) << "but a screenshot still takes the screen";
  EXPECT_EQ(host.cover(), Cover::None);
  EXPECT_EQ(coverChanges, (std::vector<bool>{true, false}));
  // No time has passed, so the video counts as closed early. The interstitial it replaced adds no
  // message of its own.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"ADManager.onVideoShow", "ADManager.onVideoClose"}));
}

TEST_F(DesktopHostTest, PressesOnACoveringScreenNeverReachTheGame) {
  ASSERT_TRUE(Call("showInsertSzie", {2}));
  // Anywhere on the screen: down, held and up are all the host's.
  for (engine::Vec2 p : {engine::Vec2{270, 480}, engine::Vec2{5, 5}, Centre(layout.action)}) {
    engine::InputState down = Press(p, true, false);
    engine::InputState up = Press(p, false, true);
    EXPECT_FALSE(down.pointerWentDown || down.pointerHeld || up.pointerCameUp) << p.x << "," << p.y;
  }
  // One entry for three clicks: the first two points lie off the button and open nothing.
  EXPECT_EQ(opened, (std::vector<std::string>{links::kRateGame})) << "the call to action opens the store page";
  // A press on the close button that slides off before coming up closes nothing.
  Press(Centre(layout.close), true, false);
  // The host remembers which button the press began on, and the release is compared with it.
  EXPECT_EQ(host.pressed(), DesktopHost::Target::Close);
  Press({270, 480}, false, true);
  EXPECT_TRUE(host.covered());
  Click(Centre(layout.close));
  EXPECT_FALSE(host.covered());
  EXPECT_TRUE(Sent().empty()) << "an interstitial sends nothing back";
}

TEST_F(DesktopHostTest, APressBegunOnTheGameKeepsItsReleaseWhenAScreenComesUp) {
  EXPECT_TRUE(Press({270, 480}, true, false).pointerWentDown);
  ASSERT_TRUE(Call("showInsert"));
  // Whoever got the press gets the release, even if the screen has changed hands in between. If
  // the host took it, the game would be left with a press that never ends.
  EXPECT_TRUE(Press({270, 480}, false, true).pointerCameUp) << "the game's own press must be able to end";
}

TEST_F(DesktopHostTest, TheBannerAndTheNativeIconTakeOnlyTheirOwnPresses) {
  ASSERT_TRUE(Call("showBanner"));
  ASSERT_TRUE(Call("showNative", {20, 100, 90}));  // from the top left, as a phone's host gets it
  const DesktopHost::Rect icon = host.NativeRect(layout);
  EXPECT_FLOAT_EQ(icon.x, 20);
  // The request measures down from the top, while the host's rectangles measure up from the
  // bottom: 960 - 100 - 90 puts the icon's lower edge at 770.
  EXPECT_FLOAT_EQ(icon.y, 960 - 100 - 90);
  // Above the banner and away from the icon the game keeps its press.
  engine::InputState game = Press({270, 480}, true, false);
  EXPECT_TRUE(game.pointerWentDown);
  // Ends the game's press first, so that the press on the banner starts a new one.
  Press({270, 480}, false, true);
  EXPECT_FALSE(Press(Centre(layout.banner), true, false).pointerWentDown);
  EXPECT_FALSE(Press(Centre(layout.banner), false, true).pointerCameUp);
  Click(Centre(icon));
  // In click order: the banner opens the first link, the icon the second.
  EXPECT_EQ(opened, (std::vector<std::string>{links::kRateGame, links::kMoreGames}));
  Click(Centre(layout.bannerClose));
  EXPECT_FALSE(host.bannerShown());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"ADManager.onBannerClose"}));
  EXPECT_FALSE(host.covered()) << "a banner or an icon never pauses the run";
  ASSERT_TRUE(Call("hideNative"));
  // The same spot belongs to the game again once the icon is hidden.
  EXPECT_TRUE(Press(Centre(icon), true, false).pointerWentDown);
}

TEST_F(DesktopHostTest, AnswersAndShortcuts) {
  ASSERT_TRUE(Call("showNativeImage_selfId", {std::string("0"), std::string("1;2;3;4"), std::string("5;6;7;8;b"), 0}));
  ASSERT_TRUE(Call("enterVivoGameCenter"));
  const std::vector<std::string> sent = Sent();
  // Must stop the test on failure, since both entries are indexed below.
  ASSERT_EQ(sent.size(), 2u);
  // The native image reply carries every key the game's widget reads.
  for (const char* key : {"clickBnText,", "logo,", "img,"}) EXPECT_NE(sent[0].find(key), std::string::npos) << key;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(sent[0].rfind("ADManager.onRetrurnBtnStr(", 0), 0u);
  EXPECT_EQ(sent[1], "ADManager.enterVivoGameCenterSucccess");
  bool exited = false;
  host.requestExit = [&] { exited = true; };
  for (const char* op : {"more", "yszc", "haoping", "exitGame"}) ASSERT_TRUE(Call(op)) << op;
  // Three links for four requests, in the order of the calls: exitGame opens none and calls
  // requestExit instead.
  EXPECT_EQ(opened, (std::vector<std::string>{links::kMoreGames, links::kPrivacyPolicy, links::kRateGame}));
  EXPECT_TRUE(exited);
}

class DesktopHostChinese : public DesktopHostTest {
 protected:
  DesktopHostChinese() : DesktopHostTest({.languageType = 1}) {}
};

// The native image ad's button text is shown on the game's own screen, so a Chinese phone
// answers it in Chinese.
TEST_F(DesktopHostChinese, TheNativeImageAnswerIsInThePhonesLanguage) {
  ASSERT_TRUE(Call("showNativeImage_selfId", {std::string("0"), std::string("1;2;3;4"), std::string("5;6;7;8;b"), 0}));
  const std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // The closing semicolon is part of the match, so the button text must be exactly these
  // characters with nothing after them.
  EXPECT_NE(sent[0].find("clickBnText,立即试玩;"), std::string::npos) << sent[0];
}

TEST_F(DesktopHostTest, BadCallsAreErrorsThatChangeNothing) {
  struct Bad {
    std::string_view hostClass, op;
    std::vector<HostArg> args;
    std::string_view errorPart;
  };
  // Each row breaks one thing: an unknown class, a misspelt operation, two numbers where three are
  // needed, a number in place of text, and a missing argument. The last column is what the error
  // must mention: the unknown name, or the arguments the operation expects.
  const Bad cases[] = {
      {"com.other.Activity", "showBanner", {}, "com.other.Activity"},
      {kClass, "showBaner", {}, "showBaner"},
      {kClass, "showNative", {1, 2}, "(int, int, int)"},
      {kClass, "showInsertId", {3}, "(text)"},
      {kClass, "androidToast", {}, "(text)"},
  };
  for (const Bad& c : cases) {
    // Fresh for each row, so the text of an earlier error cannot satisfy a later check.
    std::string error;
    EXPECT_FALSE(host.CallStatic(c.hostClass, c.op, c.args, error)) << c.op;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
  }
  int answer = 5;
  std::string error;
  EXPECT_FALSE(host.QueryInt("getSomething", answer, error));
  // A failed query leaves the caller's value alone.
  EXPECT_EQ(answer, 5);
  EXPECT_FALSE(host.bannerShown() || host.covered() || host.nativeIcon().shown || host.toastCount());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(DesktopHostTest, ToastsStackUpToThreeAndGoAfterTwoSeconds) {
  for (const char* t : {"one", "two", "three", "four"}) ASSERT_TRUE(Call("androidToast", {std::string(t)}));
  ASSERT_EQ(host.toastCount(), 3);
  EXPECT_EQ(host.toasts()[0].text, "two") << "a new toast pushes out the oldest";
  EXPECT_EQ(host.toasts()[2].text, "four");
  host.Tick(1.0);
  ASSERT_TRUE(Call("androidToast", {std::string("five")}));
  // "five" has pushed out "two", leaving "three", "four" and "five". After this tick the older two
  // are 2.01 s old and gone, while "five" is 1.01 s old and stays.
  host.Tick(1.01);
  ASSERT_EQ(host.toastCount(), 1);
  EXPECT_EQ(host.toasts()[0].text, "five");
  // Any text is outside input: a long one is cut, never inside a character.
  std::string chinese;
  // Three bytes per character, 600 in all. A kept length that divides by three therefore means the
  // cut fell between characters.
  for (int i = 0; i < 200; ++i) chinese += "\xE5\xA5\x96";  // 奖
  ASSERT_TRUE(Call("androidToast", {chinese}));
  const std::string& kept = host.toasts()[1].text;
  EXPECT_LE(kept.size(), DesktopHost::kMaxToastBytes);
  EXPECT_EQ(kept.size() % 3, 0u);
}

TEST_F(DesktopHostTest, TheViewDrawsEachScreen) {
  DesktopHostView view(host);
  std::vector<engine::UiQuad> quads;
  view.AppendQuads(kScreen, quads);
  EXPECT_TRUE(quads.empty()) << "nothing shown, nothing drawn";
  // True when a single, nearly opaque quad spans the whole screen; several smaller ones that cover
  // it together do not count.
  auto coversScreen = [&] {
    for (const engine::UiQuad& q : quads)
      if (q.x0 <= 0 && q.y0 <= 0 && q.x1 >= kScreen.x && q.y1 >= kScreen.y && q.color.a > 0.85f) return true;
    return false;
  };
  ASSERT_TRUE(Call("showBanner"));
  view.AppendQuads(kScreen, quads);
  EXPECT_FALSE(quads.empty());
  EXPECT_FALSE(coversScreen());
  for (const char* op : {"showInsert", "showVideo"}) {
    ASSERT_TRUE(Call(op));
    // AppendQuads adds to the list. Without this, the interstitial's backdrop would still be there
    // and satisfy the check for the video.
    quads.clear();
    view.AppendQuads(kScreen, quads);
    EXPECT_TRUE(coversScreen()) << op;
  }
}

// The host's own words on every screen it draws are in the phone's language: a Chinese
// phone shows no English word, an English one no Chinese, and the font has every character.
TEST(DesktopHostWords, EveryScreenSpeaksThePhonesLanguage) {
  // Looks for ASCII letters only, so digits and punctuation are allowed in both languages.
  auto hasLatin = [](const std::string& s) {
    for (char c : s)
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
  };
  // Lead bytes E3 to E9 begin the three-byte characters U+3000 to U+9FFF, which include the common
  // Chinese ones. Continuation bytes end at BF and cannot match. The loop variable must be
  // unsigned: as signed char these bytes are negative and would never fall in the range.
  auto hasChinese = [](const std::string& s) {
    for (unsigned char c : s)
      if (c >= 0xE3 && c <= 0xE9) return true;
    return false;
  };
  engine::GlyphAtlas& atlas = engine::GlyphAtlasFor("");
  if (!atlas.Ready()) GTEST_SKIP() << "no font";
  // A character counts as missing if the atlas has no glyph for it, gives index 0, or gives the
  // same glyph as the replacement character. The last test is left out when the font has no
  // replacement glyph either. DecodeUtf8 moves `pos` forward, which is why the loop has no step of
  // its own.
  auto missingGlyph = [&](const std::string& s) {
    const int bucket = engine::GlyphAtlas::SizeBucket(32);
    const engine::GlyphAtlas::Glyph* standIn = atlas.Get(engine::kReplacementCharacter, bucket);
    for (size_t pos = 0; pos < s.size();) {
      const char32_t cp = engine::DecodeUtf8(s, pos);
      if (cp == ' ') continue;
      const engine::GlyphAtlas::Glyph* g = atlas.Get(cp, bucket);
      if (!g || g->index == 0 || (standIn && g->index == standIn->index)) return true;
    }
    return false;
  };
  for (int language : {1, 2}) {
    SCOPED_TRACE(language == 1 ? "Chinese" : "English");
    DesktopHost host({.ggtype = 3, .languageType = language});
    DesktopHostView view(host);
    std::vector<std::string> texts;
    view.RecordTexts(&texts);
    std::vector<engine::UiQuad> quads;
    std::string error;
    // A failed ASSERT returns from the lambda only, so the test goes on after it; the macro also
    // requires that the lambda returns nothing.
    auto call = [&](std::string_view op, std::vector<HostArg> args = {}) {
      ASSERT_TRUE(host.CallStatic(kClass, op, args, error)) << op << ": " << error;
    };
    auto look = [&](const char* screen) {
      quads.clear();
      view.AppendQuads(kScreen, quads);
      // With no text recorded the loop below would check nothing and pass.
      EXPECT_FALSE(texts.empty()) << screen;
      for (const std::string& t : texts) {
        if (language == 1)
          EXPECT_FALSE(hasLatin(t)) << screen << ": \"" << t << "\"";
        else
          EXPECT_FALSE(hasChinese(t)) << screen << ": \"" << t << "\"";
        EXPECT_FALSE(missingGlyph(t)) << screen << ": \"" << t << "\"";
      }
    };
    // Escape is the phone's back button: it closes the covering screen.
    auto back = [&] {
      engine::InputState in;
      in.screenSize = kScreen;
      in.PressKey(engine::Key::Escape);
      host.TakeInput(in);
      ASSERT_FALSE(host.covered());
    };
    call("showBanner");
    call("showNative", {20, 100, 90});
    look("banner and native icon");
    call("showInsert");
    look("interstitial");
    back();
    for (const char* video : {"showVideo", "FullScreenVideo"}) {
      call(video);
      host.Tick(1);
      look(video);
      // Together with the second already played this runs past the end, whatever the video's
      // length, so the next look sees the end card.
      host.Tick(DesktopHost::kVideoSeconds);
      look("the end card");
      // Checks that the game is uncovered again, so the next video starts from a clear screen and
      // not from this end card.
      back();
    }
  }
}

}  // namespace
}  // namespace brisko::app
