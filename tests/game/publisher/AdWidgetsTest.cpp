// The ad widgets on the recorder host, the world stepped frame by frame: the native image
// ad (layout texts, request, reply, one visible at a time, pictures from the asset
// folder), the two interstitial-on-opening widgets and their counts, the timed widget's
// two clocks, the ads-off hider and the loading cover.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/ADManagerObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/RecorderHost.h"
#include "engine/net/Downloads.h"
#include "engine/ui/Canvas.h"
#include "game/core/Game.h"
#include "game/publisher/ADGGType.h"
#include "game/publisher/ADManager.h"
#include "game/publisher/InertEnable.h"
#include "game/publisher/Native_Selfad.h"
#include "game/publisher/loadingEnable.h"
#include "game/publisher/myadmanager.h"
#include "game/publisher/showinertad.h"
#include "tests/engine/net/TestPictures.h"

using namespace brisko;
namespace fs = std::filesystem;

namespace {

// Every wait in these tests is seen in steps of this size: a delay of 0.01 s is over after one
// frame, and checks around a delay such as 2.5 s sit a few frames to either side of it, at 2.4 s
// and 2.8 s, so float rounding cannot tip them.
constexpr float kFrame = 0.1f;
constexpr engine::Vec2 kScreen{1080, 1920};  // twice the canvas's reference size

// Builds a world with a manager, a recorder host and an asset folder, then discards what start-up
// recorded. Only one may be alive at a time in a process, because each uses the same folder and
// the same statics and wipes both when it is built.
struct Widgets {
  // `answer` is the host's ad type in the Chinese region: 7 has no interstitial cooldown
  // and no timed interstitial, so every request that passes the widgets reaches the host.
  explicit Widgets(int answer = 7) {
    // The statics outlive a world, and the table tests build one Widgets per row. Rows that expect
    // a count such as showinertad::intime to start from 0 depend on this reset.
    Game::ResetStatics();
    ADManager::_instance.reset();
    ADManager::launchRegion = gnhw::CN;
    // Region and answer are set before the manager is placed and before the first frame, so
    // whatever it reads while starting is already decided.
    host.SetAnswer("getGGtype", answer);
    world.SetHostBridge(&host);
    world.input().screenSize = kScreen;
    // The log is global too; clearing it here means that a line found later was written by this
    // case.
    engine::GlobalLog().Clear();

    // The process id keeps test programs that run in parallel apart. Within one process the name
    // repeats, so leftovers of an earlier case are removed first.
    dir = fs::temp_directory_path() / ("brisko-adwidgets-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "ads");
    // These are the pictures that the layouts and replies name. Each holds the same small image,
    // so a test that loads one can compare its width with testpictures::kWidth.
    for (const char* name : {"adbtn.png", "ads/house.png", "ads/logo.png", "ads/icon.png"})
      std::ofstream(dir / name, std::ios::binary) << testpictures::Png();
    engine::Downloads::Settings s;
    s.assetFolder = dir.string();
    engine::Downloads::Of(world).Configure(s);

    content::PlaceADManager(world);
    ads = ADManager::_instance.get();
    // One frame lets the manager start; marking both records read afterwards makes the calls and
    // downloads of a test count from zero.
    world.Frame(kFrame);
    host.MarkRead();
    engine::Downloads::Of(world).MarkRead();
  }
  // Members die in reverse order, so the host goes before the world. Detaching it here leaves the
  // world without a pointer to a dead host while it is torn down.
  ~Widgets() {
    ADManager::launchRegion.reset();
    world.SetHostBridge(nullptr);
    Game::ResetStatics();
    fs::remove_all(dir);
  }

  // A native image ad on a canvas of its own: picture at the top left, button at the
  // bottom right, made inactive and switched on once its fields are set.
  Native_Selfad* NativeAd(std::string_view name, bool withButton = true) {
    engine::GameObject* canvas = world.CreateObject(std::string(name) + "Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* o = canvas->CreateChild(name, false);
    o->AddComponent<engine::RectTransform>()->Stretch();
    auto* ad = o->AddComponent<Native_Selfad>();
    engine::GameObject* picture = o->CreateChild("Picture");
    picture->AddComponent<engine::RectTransform>()->Place({0, 1}, {20, -30}, {200, 100});
    ad->bg = picture->AddComponent<engine::Image>();
    // The old picture and old text are markers: a test that still finds them knows that the reply
    // left the field alone.
    ad->bg->sprite = "old picture";
    engine::GameObject* logo = o->CreateChild("Logo");
    logo->AddComponent<engine::RectTransform>();
    ad->logo = logo->AddComponent<engine::Image>();
    engine::GameObject* text = o->CreateChild("Text");
    text->AddComponent<engine::RectTransform>();
    ad->adtext = text->AddComponent<engine::Text>();
    ad->adtext->text = "old text";
    if (withButton) {
      engine::GameObject* button = o->CreateChild("Button");
      button->AddComponent<engine::RectTransform>()->Place({1, 0}, {-10, 10}, {120, 50});
      button->AddComponent<engine::Image>();
      ad->clickBtn = button;
    }
    // These three values come back in the request: posid as its first argument, adIndex as its
    // last, and btnbgname as the final field of the button layout.
    ad->posid = "popup";
    ad->adIndex = 2;
    ad->btnbgname = "adbtn";
    // Has to stay last. Switching the object on starts the wait for the request, which is built
    // from the fields above.
    o->SetActive(true);
    return ad;
  }
  template <typename W>
  W* Opener(std::string_view name) {
    // The object starts inactive so that the caller can set the widget's fields first; the
    // caller's SetActive(true) is then the first opening.
    engine::GameObject* o = world.CreateObject(name, false);
    return o->AddComponent<W>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  // Rounds instead of truncating, because the quotient of two floats can land just below a whole
  // number and would then lose a frame.
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kFrame))); }
  // Calls the manager directly rather than sending through the host, so the effect can be checked
  // before another frame runs.
  void Reply(std::string_view text) { ads->onRetrurnBtnStr(text); }

  // Counts without marking anything read, so repeated calls give running totals since the last
  // MarkRead. Queries such as getGGtype are left out.
  int Calls(std::string_view op) const {
    int n = 0;
    for (const auto& c : host.Unread()) n += !c.query && c.operation == op;
    return n;
  }
  // The loop has no early exit, so the last matching call wins. An operation that was not called
  // gives an empty list.
  std::vector<engine::HostArg> ArgsOfLast(std::string_view op) const {
    std::vector<engine::HostArg> args;
    for (const auto& c : host.Unread())
      if (c.operation == op) args = c.args;
    return args;
  }
  // The sources asked for since the last look, as given (asset paths relative to the folder).
  std::vector<std::string> Downloaded() {
    std::vector<std::string> out;
    engine::Downloads& d = engine::Downloads::Of(world);
    for (const auto& r : d.Unread()) {
      std::string s = r.source;
      // The slash is part of the prefix, so only paths inside the folder are shortened. A source
      // such as /etc/x.png stays as it was asked for.
      if (s.starts_with(dir.string() + "/")) s = s.substr(dir.string().size() + 1);
      out.push_back(s + (r.outcome == engine::DownloadOutcome::Ok ? "" : " (not ok)"));
    }
    // Each look consumes what it returns, so a test can also call this just to throw earlier
    // downloads away.
    d.MarkRead();
    return out;
  }
  static bool Logged(std::string_view line) { return engine::GlobalLog().Contains(line); }

  engine::World world;
  engine::RecorderHost host;
  fs::path dir;
  ADManager* ads = nullptr;
};

// Visibility is that of the picture's object, not of the widget's: the widget itself stays active
// while it waits for a reply or after a click.
bool Shown(const Native_Selfad& ad) { return ad.bg->gameObject()->activeSelf(); }

}  // namespace

// --- The reply -----------------------------------------------------------------------------

TEST(NativeAdReply, ReadsEveryItemAndNeverFailsOnAMalformedOne) {
  // Parse needs no world, so the rows go straight in. Items are split at semicolons, key and value
  // at the comma. hasClickBnText tells a button text that was sent empty from one that was not
  // sent: the first replaces the old text, the second keeps it.
  struct Case {
    const char* what;
    std::string text;
    bool hasText;
    std::string clickBnText, logo, img, icon;
  };
  const std::string huge(100000, 'x');
  // The .short.webp row shows two rules. In img every occurrence goes, also in mid-path:
  // a.short.webp/b.png.short.webp becomes a/b.png. In logo nothing is removed, so c.short.webp.png
  // stays whole.
  const Case cases[] = {
      {"the host's usual form", "clickBnText,Play now;logo,ads/logo.png;img,ads/house.png;icon,;", true, "Play now",
       "ads/logo.png", "ads/house.png", ""},
      {"empty", "", false, "", "", "", ""},
      {"only separators", ";;;,;", false, "", "", "", ""},
      {"a .short.webp ending comes off, every one of it", "img,a.short.webp/b.png.short.webp;logo,c.short.webp.png",
       false, "", "c.short.webp.png", "a/b.png", ""},
      {"an item without a comma is skipped", "clickBnText;img,x.png;logo", false, "", "", "x.png", ""},
      {"a doubled key keeps its first value", "clickBnText,One;clickBnText,Two;img,a.png;img,b.png", true, "One", "",
       "a.png", ""},
      {"a later empty value does not clear the first", "img,a.png;img,", false, "", "", "a.png", ""},
      {"an empty key is skipped", ",Play;clickBnText,Go", true, "Go", "", "", ""},
      {"empty values", "clickBnText,;logo,;img,;icon,", true, "", "", "", ""},
      {"a third field is not part of the value", "clickBnText,Play,now;icon,i.png,extra", true, "Play", "", "",
       "i.png"},
      {"unknown keys are ignored", "colour,red;icon,i.png", false, "", "", "", "i.png"},
      {"bytes that are not UTF-8 become U+FFFD", "clickBnText,A\xff\xc3(B\xe4\xb8", true,
       "A\xef\xbf\xbd\xef\xbf\xbd(B\xef\xbf\xbd", "", "", ""},
      {"Chinese stays as it is", "clickBnText,\xe7\x8e\xa9", true, "\xe7\x8e\xa9", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Native_Selfad::Reply r = Native_Selfad::Parse(c.text);
    EXPECT_EQ(r.hasClickBnText, c.hasText);
    // In the row with broken bytes, ff gives one U+FFFD, c3 gives one because the bracket after it
    // cannot continue it, and the bracket itself survives. The unfinished pair e4 b8 at the end
    // gives a single one.
    EXPECT_EQ(r.clickBnText, c.clickBnText);
    EXPECT_EQ(r.logo, c.logo);
    EXPECT_EQ(r.img, c.img);
    EXPECT_EQ(r.icon, c.icon);
  }

  // A huge button text is cut at a character boundary; a huge address is kept whole (the
  // download facility refuses or cuts it in its own lines).
  const std::string wide = std::string(Native_Selfad::kMaxButtonTextBytes - 1, 'a') + "\xe7\x8e\xa9" + huge;
  // The three-byte character begins on the last byte the limit allows, so it cannot fit. The cut
  // falls back to before it and leaves one byte less than the limit, not a broken character.
  const Native_Selfad::Reply r = Native_Selfad::Parse("clickBnText," + wide + ";img," + huge);
  EXPECT_EQ(r.clickBnText, std::string(Native_Selfad::kMaxButtonTextBytes - 1, 'a'));
  EXPECT_EQ(r.img.size(), huge.size());
}

// --- The request -------------------------------------------------------------------------

TEST(NativeAd, AsksTheHostWithTheLayoutInScreenPixelsAndLoadsTheButtonPicture) {
  Widgets w;
  Native_Selfad* ad = w.NativeAd("Ad");
  EXPECT_FALSE(Shown(*ad)) << "hidden until content arrives";
  EXPECT_EQ(w.Calls("showNativeImage_selfId"), 0) << "the request waits 0.01 s";
  w.Frames(1);
  ASSERT_EQ(w.Calls("showNativeImage_selfId"), 1);
  // The canvas is 540 x 960 units on a 1080 x 1920 screen: two pixels a unit.
  EXPECT_EQ(ad->sw, 540);
  EXPECT_EQ(ad->sh, 960);
  // Left, top, width and height, with the top counted downwards from the screen's upper edge: 20,
  // 30, 200 and 100 units, each doubled.
  EXPECT_EQ(ad->adstr, "40;60;400;200");
  // The button hangs from the bottom right corner. Its left edge is 540 - 10 - 120 = 410 units and
  // its top 960 - 10 - 50 = 900, which double to 820 and 1800; the size 120 x 50 becomes 240 x
  // 100.
  EXPECT_EQ(ad->btnstr, "820;1800;240;100;adbtn");
  EXPECT_EQ(w.ArgsOfLast("showNativeImage_selfId"),
            (std::vector<engine::HostArg>{std::string("popup"), ad->adstr, ad->btnstr, 2}));
  EXPECT_TRUE(Widgets::Logged("540:960"));
  EXPECT_TRUE(Widgets::Logged("1080,1920"));

  w.Frames(1);
  // The layout names the picture without an ending, and the widget asks for it with .png added.
  EXPECT_EQ(w.Downloaded(), std::vector<std::string>{"adbtn.png"});
  const engine::Image* button = ad->clickBtn->GetComponent<engine::Image>();
  ASSERT_NE(engine::FindSprite(button->sprite), nullptr);
  // The width matches the file's image, which shows that the sprite really holds the loaded pixels
  // and not just a name.
  EXPECT_EQ(engine::FindSprite(button->sprite)->width, testpictures::kWidth);

  // Without a button the request still goes, with the old (empty) button text.
  Native_Selfad* bare = w.NativeAd("Bare", /*withButton=*/false);
  // The first frame sends the request; the second gives a button download the time it needed
  // above, so the empty list below means that none was asked for.
  w.Frames(2);
  EXPECT_TRUE(Widgets::Logged("btnstr=null"));
  // The first ad's request is still unread and carries a filled button layout, so an empty third
  // argument can only come from the second request.
  EXPECT_EQ(std::get<std::string>(w.ArgsOfLast("showNativeImage_selfId").at(2)), "");
  EXPECT_EQ(bare->btnstr, "");
  EXPECT_EQ(w.Downloaded(), std::vector<std::string>{});
}

// --- The reply on the screen ---------------------------------------------------------------

TEST(NativeAd, ShowsWhatTheReplySaysAndDownloadsOnlyTheNamedPictures) {
  struct Case {
    const char* what;
    std::string reply;
    bool shown;
    std::string text;
    std::vector<std::string> downloads;
    const char* logLine;  // a line the reply writes, or null
  };
  // Expected downloads are in the widget's own order, logo before picture, even where the reply
  // names img first, as in the last row. The icon is fetched only when img is empty: the row that
  // names all three pictures loads two.
  const Case cases[] = {
      {"empty: ads off or nothing to show", "", false, "old text", {}, nullptr},
      {"the button text only: the old picture and no download",
       "clickBnText,Play now;logo,;img,;icon,;",
       true,
       "Play now",
       {},
       nullptr},
      {"picture and logo",
       "clickBnText,Go;logo,ads/logo.png;img,ads/house.png;icon,ads/icon.png",
       true,
       "Go",
       {"ads/logo.png", "ads/house.png"},
       "img：ads/house.png"},
      {"the icon when there is no picture",
       "clickBnText,Go;logo,;img,;icon,ads/icon.png",
       true,
       "Go",
       {"ads/icon.png"},
       "icon:ads/icon.png"},
      {".short.webp: the same address without it",
       "clickBnText,Go;logo,;img,ads/house.png.short.webp;icon,",
       true,
       "Go",
       {"ads/house.png"},
       "img：ads/house.png"},
      {"no button text: the old one stays", "img,;logo,", true, "old text", {}, nullptr},
      {"a hostile reply: outside the folder and not UTF-8",
       "clickBnText,\xff;img,../../etc/passwd;logo,/etc/x.png",
       true,
       "\xef\xbf\xbd",
       {"/etc/x.png (not ok)", "../../etc/passwd (not ok)"},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Widgets w;
    Native_Selfad* ad = w.NativeAd("Ad");
    w.Frames(2);
    // Drops the button picture that opening the ad loaded, so the list below holds only what the
    // reply caused.
    w.Downloaded();
    w.Reply(c.reply);
    EXPECT_EQ(Shown(*ad), c.shown);
    EXPECT_EQ(ad->adtext->text, c.text);
    // Text and visibility change with the reply itself, while the pictures need a frame to be
    // loaded.
    w.Frames(1);
    EXPECT_EQ(w.Downloaded(), c.downloads);
    if (c.logLine) {
      EXPECT_TRUE(Widgets::Logged(c.logLine));
    }
    // The rows with a log line are exactly those that put a new picture in the background. A logo
    // alone, or a picture that could not be loaded, leaves the old one.
    const bool newPicture = c.logLine != nullptr;
    EXPECT_EQ(ad->bg->sprite != "old picture", newPicture);
    if (newPicture) {
      EXPECT_NE(engine::FindSprite(ad->bg->sprite), nullptr);
    }
  }
}

TEST(NativeAd, OneIsVisibleAtATimeAndAGoneWidgetIsSkipped) {
  Widgets w;
  Native_Selfad* first = w.NativeAd("First");
  w.Frames(2);
  w.Reply("clickBnText,One;logo,;img,;icon,");
  ASSERT_TRUE(Shown(*first));

  Native_Selfad* gone = w.NativeAd("Gone");
  Native_Selfad* second = w.NativeAd("Second");
  w.Frames(2);
  // Destroying the canvas takes the ad with it, but its entry stays in allAd, as the count of 3
  // below shows. The reply therefore has to pass over a dead entry.
  w.world.Destroy(gone->gameObject()->parent());
  w.Frames(1);
  ASSERT_EQ(Native_Selfad::allAd.size(), 3u);
  // The reply goes to the most recent requester and hides the other's picture.
  w.Reply("clickBnText,Two;logo,;img,;icon,");
  EXPECT_TRUE(Shown(*second));
  EXPECT_EQ(second->adtext->text, "Two");
  EXPECT_FALSE(Shown(*first));
  EXPECT_EQ(first->adtext->text, "One");

  // Opening the first again does not list it twice; a new widget drops the gone one.
  first->gameObject()->SetActive(false);
  first->gameObject()->SetActive(true);
  EXPECT_EQ(Native_Selfad::allAd.size(), 3u);
  w.NativeAd("Third");
  // The dead entry leaves and the new one joins, 3 - 1 + 1. Without the clean-up the list would
  // hold 4.
  EXPECT_EQ(Native_Selfad::allAd.size(), 3u);
}

TEST(NativeAd, AClickTellsTheHostAndHidesTheAdAndFlushAsksAgain) {
  Widgets w;
  Native_Selfad* ad = w.NativeAd("Ad");
  w.Frames(2);
  w.Reply("clickBnText,Go;logo,;img,;icon,");
  // Forgets the request made on opening, so the single request counted at the end is the one from
  // flushAd.
  w.host.MarkRead();
  ad->onAdClick();
  EXPECT_EQ(w.Calls("nativeImageBtnClicked_self"), 1);
  EXPECT_FALSE(Shown(*ad));
  // No frame runs before the check: unlike opening, flushAd asks at once, without the 0.01 s wait.
  ad->flushAd();
  EXPECT_EQ(w.Calls("showNativeImage_selfId"), 1);
}

// Answer 0 is ads off: no request goes out and ADGGType switches the whole object off. Answer 7 is
// the control, where the request goes and the object stays; its picture is hidden only because no
// reply has come.
TEST(NativeAd, WithAdsOffNothingReachesTheHostAndTheAdPiecesGo) {
  for (int answer : {0, 7}) {
    SCOPED_TRACE(answer);
    Widgets w(answer);
    Native_Selfad* ad = w.NativeAd("Ad");
    ad->gameObject()->AddComponent<ADGGType>();
    w.Frames(2);
    EXPECT_EQ(w.Calls("showNativeImage_selfId"), answer == 0 ? 0 : 1);
    EXPECT_FALSE(Shown(*ad));
    EXPECT_EQ(ad->gameObject()->activeSelf(), answer != 0);
  }
}

// --- Interstitials on opening --------------------------------------------------------------

TEST(OpeningInterstitial, CountsOpeningsAndAsksOnceTheStartCountIsReached) {
  struct Case {
    const char* what;
    int type;
    bool isdelay, istime;
    int startAdtime;
    // Interstitials after the first opening + 0.4 s, + 0.6 s, + 4 s; then after a second opening + 4 s.
    std::vector<int> inserts;
    int countAfterTwo;
  };
  // An opening is counted first and then compared with startAdtime: with 2, the first opening
  // finds 1 and asks nothing, the second finds 2 and asks. Type 3 skips the count on its first
  // opening, so after two openings it stands at 1, and with startAdtime 1 its first check compares
  // 0 and fails.
  const Case cases[] = {
      {"type 1 at once", 1, false, false, 0, {1, 1, 1, 2}, 2},
      {"type 1 after incd of game time", 1, true, false, 0, {0, 1, 1, 2}, 2},
      {"startAdtime 2: the first opening asks nothing", 1, false, false, 2, {0, 0, 0, 1}, 2},
      {"type 3: the first opening waits 3.5 s uncounted", 3, true, false, 0, {0, 0, 1, 2}, 1},
      {"type 3 with startAdtime 1: the first check finds 0", 3, true, false, 1, {0, 0, 0, 1}, 1},
      {"istime: the timed widget asks incd of real time later, whatever the count", 1, true, true, 5, {0, 1, 1, 2}, 2},
      {"any other type does nothing", 4, false, false, 0, {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Widgets w;
    w.ads->startAdtime = c.startAdtime;
    // The istime row hands its interstitial over to the timed widget, so one must already be open
    // before the popup is.
    w.Opener<myadmanager>("Timed")->gameObject()->SetActive(true);
    auto* opener = w.Opener<showinertad>("Popup");
    opener->type = c.type;
    opener->isdelay = c.isdelay;
    opener->istime = c.istime;
    w.Frames(1);
    w.host.MarkRead();
    opener->gameObject()->SetActive(true);
    std::vector<int> seen;
    w.Seconds(0.4f);
    seen.push_back(w.Calls("showInsert"));
    w.Seconds(0.2f);
    seen.push_back(w.Calls("showInsert"));
    w.Seconds(3.4f);
    seen.push_back(w.Calls("showInsert"));
    // Switching the same object off and on is a second opening. The 4 s that follow are longer
    // than every delay in the table.
    opener->gameObject()->SetActive(false);
    opener->gameObject()->SetActive(true);
    w.Seconds(4);
    seen.push_back(w.Calls("showInsert"));
    EXPECT_EQ(seen, c.inserts);
    EXPECT_EQ(showinertad::intime, c.countAfterTwo);
    EXPECT_EQ(InertEnable::intime, 0) << "the other widget's count is its own";
  }
}

// The showinertad opening comes first on purpose. If the two widgets shared a count, the menu's
// first opening would be number 2, reach startAdtime and ask.
TEST(OpeningInterstitial, InertEnableKeepsItsOwnCountAndLogsEachOpening) {
  for (bool isdelay : {false, true}) {
    SCOPED_TRACE(isdelay);
    Widgets w;
    w.ads->startAdtime = 2;
    auto* shared = w.Opener<showinertad>("Popup");
    shared->isdelay = false;
    shared->gameObject()->SetActive(true);
    auto* own = w.Opener<InertEnable>("MainMenu");
    own->isdelay = isdelay;
    w.host.MarkRead();
    own->gameObject()->SetActive(true);
    if (isdelay) {
      // The log line is written after the delay, together with the count, so nothing may appear
      // before a frame has run.
      EXPECT_FALSE(Widgets::Logged("MainMenu==onenable1")) << "waits 0.01 s";
    }
    w.Frames(1);
    EXPECT_TRUE(Widgets::Logged("MainMenu==onenable1"));
    EXPECT_EQ(w.Calls("showInsert"), 0) << "showinertad's opening does not count here";
    own->gameObject()->SetActive(false);
    own->gameObject()->SetActive(true);
    w.Frames(1);
    EXPECT_TRUE(Widgets::Logged("MainMenu==onenable2"));
    EXPECT_EQ(w.Calls("showInsert"), 1);
    EXPECT_EQ(showinertad::intime, 1);
  }
}

// --- The timed widget ------------------------------------------------------------------------

TEST(TimedAd, TheIconRepeatsOnRealTimeAndTheTwoDelaysFollowTheirClocks) {
  struct Case {
    const char* what;
    float icontimecd;
    bool hasMore;
    // showNative calls by 2.4 s, 2.8 s, 7.9 s and 12.9 s of play.
    std::vector<int> icons;
  };
  // The first icon comes at 2.5 s and the next ones icontimecd later. With 5 that is 2.5, 7.5 and
  // 12.5 s, so the totals at the four looks are 0, 1, 2 and 3.
  for (const Case& c : {Case{"icontimecd 0: once, 2.5 s after start", 0, true, {0, 1, 1, 1}},
                        Case{"every 5 s of real time", 5, true, {0, 1, 2, 3}},
                        Case{"no more-games host: no icon", 5, false, {0, 0, 0, 0}}}) {
    SCOPED_TRACE(c.what);
    Widgets w;
    w.ads->hasMore = c.hasMore;
    auto* timed = w.Opener<myadmanager>("Timed");
    timed->icontimecd = c.icontimecd;
    timed->x = 10;
    timed->y = 20;
    timed->s = 3;
    timed->gameObject()->SetActive(true);
    EXPECT_EQ(myadmanager::_instance.get(), timed);
    std::vector<int> seen;
    // These are steps, not moments: 2.4, then 2.8, 7.9 and 12.9 s in total.
    for (float until : {2.4f, 0.4f, 5.1f, 5.0f}) {
      w.Seconds(until);
      seen.push_back(w.Calls("showNative"));
    }
    EXPECT_EQ(seen, c.icons);
    if (c.icons.back() > 0) {
      EXPECT_EQ(w.ArgsOfLast("showNative"), (std::vector<engine::HostArg>{10, 20, 3}));
    }
  }

  // Paused: the game-time delay holds, the real-time delay and the icon go on.
  Widgets w;
  w.ads->hasMore = true;
  auto* timed = w.Opener<myadmanager>("Timed");
  timed->icontimecd = 1;
  timed->gameObject()->SetActive(true);
  // By now the icon of 2.5 s has been shown and is marked read. The next are due at 3.5 and 4.5 s,
  // so the pause of about a second holds exactly one.
  w.Seconds(3);
  w.host.MarkRead();
  timed->insertdelay = 0.5f;
  timed->insertdelay1 = 0.5f;
  // From here game time stands still: insertdelay counts on it and keeps its full 0.5, while
  // insertdelay1 counts real time and runs out.
  w.world.time().timeScale = 0;
  w.Seconds(1.05f);
  EXPECT_EQ(w.Calls("showInsert"), 1) << "only the real-time delay";
  EXPECT_EQ(w.Calls("showNative"), 1);
  EXPECT_FLOAT_EQ(timed->insertdelay, 0.5f);
  w.world.time().timeScale = 1;
  // Game time moves again, and 0.6 s is enough for the held 0.5 s delay to bring the second
  // interstitial.
  w.Seconds(0.6f);
  EXPECT_EQ(w.Calls("showInsert"), 2);
  EXPECT_EQ(engine::GlobalLog().Count("==================="), 2u);

  // A second timed widget does not take the first one's place.
  w.Opener<myadmanager>("Other")->gameObject()->SetActive(true);
  EXPECT_EQ(myadmanager::_instance.get(), timed);
}

// --- The loading cover ---------------------------------------------------------------------

TEST(LoadingCover, GoesTwoSecondsAfterItFirstShowsAndNotAgain) {
  Widgets w;
  auto* cover = w.Opener<loadingEnable>("Cover");
  cover->gameObject()->SetActive(true);
  w.Seconds(1.9f);
  EXPECT_TRUE(cover->gameObject()->activeSelf());
  w.Seconds(0.4f);
  EXPECT_FALSE(cover->gameObject()->activeSelf());
  // The test shows the cover again itself. It then stays for 3 s, longer than the 2 s countdown,
  // because that runs only once for the component.
  cover->gameObject()->SetActive(true);
  w.Seconds(3);
  EXPECT_TRUE(cover->gameObject()->activeSelf());
}
