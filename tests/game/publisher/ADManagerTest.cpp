// The ad manager on the recorder host: ad type and region, timers on real time, the
// interstitial gate, videos, native ads, shortcuts and the second copy.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/ADManagerObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/RecorderHost.h"
#include "game/publisher/ADManager.h"

using namespace brisko;

namespace {

// Hears every action and callback the ad manager runs.
class AdListener : public engine::Behaviour, public ADCallback {
  ENGINE_COMPONENT(AdListener)
 public:
  int rewards = 0, failures = 0, other = 0;
  std::vector<std::string> replies;
  std::vector<std::string> callbacks;

  void Reward() { ++rewards; }
  void Failure() { ++failures; }
  void Other() { ++other; }
  void Reply(std::string_view s) { replies.emplace_back(s); }
  // Registers another action while the ad manager runs its delayed actions.
  void RegisterOther() {
    ++rewards;
    // 0.01 s is shorter than a frame, so the new action would already run in this frame if the
    // manager counted it at once.
    ADManager::_instance->setTimeOut(AdAction::Of<&AdListener::Other>(*this), 0.01f);
  }

  void onVideoComplete(int i) override { callbacks.push_back("complete " + std::to_string(i)); }
  void onVideoFailed(int i) override { callbacks.push_back("failed " + std::to_string(i)); }
  void onVideoClose(int i) override { callbacks.push_back("close " + std::to_string(i)); }
  void onVideoShow(int i) override { callbacks.push_back("show " + std::to_string(i)); }
  engine::Component& callbackOwner() override { return *this; }
};
ENGINE_DEFINE_NO_METHODS(AdListener, engine::Component)

constexpr float kFrame = 0.1f;

// One ad manager in a world of its own. Region and host answer are set before PlaceADManager, and
// the log is cleared before it so that the manager's start lines can be counted. Tests then read
// what reached the host, what was logged and what the listener received.
struct Ads {
  explicit Ads(gnhw region, int hostAnswer = 1, bool failQuery = false) {
    ADManager::_instance.reset();
    ADManager::launchRegion = region;
    host.SetAnswer("getGGtype", hostAnswer);
    if (failQuery) host.Fail("getGGtype");
    world.SetHostBridge(&host);
    engine::GlobalLog().Clear();
    content::PlaceADManager(world);
    ads = ADManager::_instance.get();
    listener = world.CreateObject("Listener")->AddComponent<AdListener>();
    // Starts the manager and already uses up 0.1 s, so its timers can be a frame ahead of the
    // seconds a test asks for.
    world.Frame(kFrame);
  }
  ~Ads() {
    ADManager::launchRegion.reset();
    world.SetHostBridge(nullptr);
  }
  void Seconds(float s) {
    // Rounds to the nearest whole frame: 2.3 s gives 23 frames, where cutting off a quotient just
    // under 23 would give 22.
    const long frames = std::lround(s / kFrame);
    for (long i = 0; i < frames; ++i) world.Frame(kFrame);
  }
  // Calls (not queries) to the host since the last MarkRead.
  std::vector<engine::RecordedHostCall> HostCalls() const {
    std::vector<engine::RecordedHostCall> out;
    for (const auto& c : host.Unread())
      if (!c.query) out.push_back(c);
    return out;
  }
  int Calls(std::string_view op) const {
    int n = 0;
    for (const auto& c : HostCalls()) n += c.operation == op;
    return n;
  }
  std::vector<engine::HostArg> ArgsOfLast(std::string_view op) const {
    std::vector<engine::HostArg> args;
    // A later match overwrites an earlier one. Without a match the list stays empty, and at(0) in
    // a test then throws instead of reading past the end.
    for (const auto& c : HostCalls())
      if (c.operation == op) args = c.args;
    return args;
  }
  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    for (const auto& c : HostCalls())
      if (c.operation == "androidToast") out.push_back(std::get<std::string>(c.args.at(0)));
    return out;
  }
  static size_t Logged(std::string_view line) { return engine::GlobalLog().Count(line); }
  AdAction Reward() { return AdAction::Of<&AdListener::Reward>(*listener); }
  AdAction Failure() { return AdAction::Of<&AdListener::Failure>(*listener); }

  engine::World world;
  engine::RecorderHost host;
  ADManager* ads = nullptr;
  AdListener* listener = nullptr;
};

}  // namespace

TEST(ADManagerRegion, AdTypeAndCooldownFollowTheRegionAndTheHostsAnswer) {
  struct Case {
    gnhw region;
    int answer;
    int ggtype;
    bool guoNei;
    int cooldown;
  };
  // Outside China the type is 3 and the cooldown 1 s for both answers tried, even 0. CN and APP
  // take the answer as the type: 1 gives 60 s, 2 gives 20 s, and the other values tried here give
  // no cooldown.
  for (const Case& c : {Case{gnhw::EN, 2, 3, false, 1}, Case{gnhw::EN, 0, 3, false, 1}, Case{gnhw::CN, 2, 2, true, 20},
                        Case{gnhw::APP, 2, 2, true, 20}, Case{gnhw::CN, 1, 1, true, 60}, Case{gnhw::CN, 7, 7, true, 0},
                        Case{gnhw::CN, 0, 0, true, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.region) * 100 + c.answer);
    Ads a(c.region, c.answer);
    EXPECT_EQ(a.ads->ggtype, c.ggtype);
    EXPECT_EQ(a.ads->isGuoNei, c.guoNei);
    EXPECT_EQ(a.ads->insertCooldownLength(), c.cooldown);
    EXPECT_EQ(Ads::Logged("==ggtype==" + std::to_string(c.ggtype)), 1u);
    EXPECT_EQ(Ads::Logged("===awake=="), 1u);
    EXPECT_EQ(Ads::Logged("===Start=="), 1u);
  }
}

TEST(ADManagerRegion, AFailedAdTypeQueryKeepsAdsOffAndWritesNoTypeLine) {
  // An answered query would make the type 3 here, so 0 shows that the fixed type outside China
  // still depends on the query succeeding. isGuoNei is false all the same, as it follows the
  // region.
  Ads a(gnhw::EN, 2, /*failQuery=*/true);
  EXPECT_EQ(a.ads->ggtype, 0);
  EXPECT_FALSE(a.ads->isGuoNei);
  EXPECT_EQ(Ads::Logged("==ggtype==3"), 0u);
  EXPECT_EQ(a.Calls("showBanner"), 0);
  EXPECT_GE(engine::GlobalLog().ErrorCount(), 1u);
}

TEST(ADManagerRegion, TheLogoGoesAtOnceOutsideChinaAfterTwoAndAHalfSecondsInside) {
  {
    Ads a(gnhw::EN, 1);
    EXPECT_FALSE(a.world.Find("Image"));
  }
  {
    Ads a(gnhw::CN, 1);
    // At most 2.4 s have passed with the constructor's frame, still short of 2.5; the 0.3 s after
    // it cross the limit.
    a.Seconds(2.3f);
    EXPECT_TRUE(a.world.Find("Image"));
    a.Seconds(0.3f);
    EXPECT_FALSE(a.world.Find("Image"));
  }
}

TEST(ADManagerTimers, WithAdsOffEveryBannerAndInterstitialIsOnlyLogged) {
  Ads a(gnhw::CN, 0);
  EXPECT_EQ(Ads::Logged("==ggtype=0="), 1u);  // the first activation's banner
  // The 15 s banner timer comes round twice more, at 15 s and 30 s, which makes three lines with
  // the first.
  a.Seconds(30.05f);
  EXPECT_EQ(Ads::Logged("==ggtype=0="), 3u);
  a.ads->showInsert();
  a.ads->showInsertIdIndex(2);
  a.ads->showInsertId("x");
  a.ads->showInsertCloseSize(3);
  a.ads->showFullScreenVideo();
  a.ads->showNative(1, 2, 3);
  // Six requests, one line each. This line is spelled with spaces around ==, unlike the banner's,
  // so the two counts do not mix.
  EXPECT_EQ(Ads::Logged("==ggtype == 0=="), 6u);
  EXPECT_TRUE(a.HostCalls().empty());
}

TEST(ADManagerTimers, OutsideChinaABannerEvery15sAndAnInterstitialEvery60s) {
  Ads a(gnhw::EN, 1);
  EXPECT_EQ(a.Calls("showBanner"), 1);
  // Banners fall due at 15, 30 and so on to 180 s, twelve in all, and interstitials at 60, 120 and
  // 180 s. The spare 5 s keeps small rounding errors in the summed frames from moving one past the
  // end.
  a.Seconds(185);
  EXPECT_EQ(a.Calls("showBanner"), 1 + 12);
  EXPECT_EQ(a.Calls("showInsert"), 3);
  EXPECT_EQ(Ads::Logged("==showInsert=="), 3u);
}

TEST(ADManagerTimers, InsideChinaNoTimedInterstitial) {
  Ads a(gnhw::CN, 2);
  a.Seconds(125);
  EXPECT_EQ(a.Calls("showInsert"), 0);
}

TEST(ADManagerTimers, TheInterstitialCooldownRunsOnRealTimeAlsoWhilePaused) {
  Ads a(gnhw::CN, 1);
  a.ads->showInsert();
  EXPECT_EQ(a.Calls("showInsert"), 1);
  // The first request started the 60 s cooldown, so this one is dropped with a line that names its
  // length and does not reach the host.
  a.ads->showInsertIdIndex(4);
  EXPECT_EQ(Ads::Logged("==插屏间隔未到==60"), 1u);
  EXPECT_EQ(a.Calls("showInsertIdIndex"), 0);

  a.world.time().timeScale = 0;
  // 595 frames leave half a second of the cooldown. The refused request must not restart it: after
  // another 0.6 s, 60.1 s since the first, the next one goes through.
  a.Seconds(59.5f);
  a.ads->showInsertId("late");
  EXPECT_EQ(a.Calls("showInsertId"), 0);
  a.Seconds(0.6f);
  a.ads->showInsertId("ok");
  EXPECT_EQ(a.Calls("showInsertId"), 1);
  EXPECT_EQ(std::get<std::string>(a.ArgsOfLast("showInsertId").at(0)), "ok");
  EXPECT_EQ(Ads::Logged("==showInsertId==ok"), 1u);
  // The cooldown is spent on the request that went through.
  a.ads->showInsertCloseSize(5);
  EXPECT_EQ(a.Calls("showInsertSzie"), 0);
}

TEST(ADManagerTimers, EveryInterstitialFormCallsItsOwnHostOperation) {
  Ads a(gnhw::CN, 9);  // an odd type: no cooldown at all
  a.ads->showInsert();
  a.ads->showInsertIdIndex(4);
  a.ads->showInsertId("id7");
  a.ads->showInsertCloseSize(2);
  EXPECT_EQ(a.Calls("showInsert"), 1);
  EXPECT_EQ(std::get<int>(a.ArgsOfLast("showInsertIdIndex").at(0)), 4);
  EXPECT_EQ(std::get<std::string>(a.ArgsOfLast("showInsertId").at(0)), "id7");
  EXPECT_EQ(std::get<int>(a.ArgsOfLast("showInsertSzie").at(0)), 2);
  EXPECT_EQ(Ads::Logged("==showInsertIdIndex==4"), 1u);
  EXPECT_EQ(Ads::Logged("==showInsert=="), 2u);  // showInsert and the close-size form
}

TEST(ADManagerTimeOuts, DueActionsRunInTheFrameTheirRealTimeRunsOut) {
  Ads a(gnhw::CN, 1);
  AdAction other = AdAction::Of<&AdListener::Other>(*a.listener);
  a.world.time().timeScale = 0;  // real time: the pause does not hold them
  a.ads->setTimeOut(a.Reward(), 0.01f);
  a.ads->setTimeOut(other, 0.1f);
  // One frame of 0.1 s runs both: a delay exactly as long as the frame counts as run out.
  a.world.Frame(kFrame);
  EXPECT_EQ(a.listener->rewards, 1);
  EXPECT_EQ(a.listener->other, 1);
  EXPECT_EQ(a.ads->pendingTimeOuts(), 0u);

  // An equal action still pending is refused and keeps its own time.
  a.ads->setTimeOut(a.Reward(), 0.15f);
  // Had the 5 s replaced the 0.15 s, the two frames below, 0.2 s in all, would not run the action
  // and rewards would stay 1.
  a.ads->setTimeOut(a.Reward(), 5);
  a.world.Frame(kFrame);
  a.world.Frame(kFrame);
  EXPECT_EQ(a.listener->rewards, 2);

  // One registered by a running action is first counted in the next frame.
  a.ads->setTimeOut(AdAction::Of<&AdListener::RegisterOther>(*a.listener), 0.05f);
  a.world.Frame(kFrame);
  EXPECT_EQ(a.listener->other, 1);
  a.world.Frame(kFrame);
  EXPECT_EQ(a.listener->other, 2);
}

TEST(ADManagerTimeOuts, AnActionWhoseComponentIsGoneDoesNothing) {
  Ads a(gnhw::CN, 1);
  a.ads->setTimeOut(a.Reward(), 0.5f);
  // The listener pointer is not to be used after this, so the test checks the manager's list
  // instead: the action leaves it although its component is gone.
  a.world.Destroy(a.listener->gameObject());
  a.Seconds(1);
  EXPECT_EQ(a.ads->pendingTimeOuts(), 0u);
}

TEST(ADManagerVideo, BothFormsWithEachMessage) {
  struct Case {
    const char* message;
    bool callbackForm;
    int rewards, failures;
    std::vector<std::string> callbacks;
    const char* toast;
  };
  // Show runs neither action, complete runs the reward, close and failed both run the failure. The
  // callback form leaves both counters at 0 and passes the 7 given with the request back to the
  // matching method. The toast is the same in both forms.
  const Case cases[] = {
      {"onVideoShow", false, 0, 0, {}, "Watch the full video for a reward"},
      {"onVideoComplete", false, 1, 0, {}, "Reward for success"},
      {"onVideoClose", false, 0, 1, {}, "No reward for not watching full video"},
      {"onVideoFailed", false, 0, 1, {}, "No advertising for the time being"},
      {"onVideoShow", true, 0, 0, {"show 7"}, "Watch the full video for a reward"},
      {"onVideoComplete", true, 0, 0, {"complete 7"}, "Reward for success"},
      {"onVideoClose", true, 0, 0, {"close 7"}, "No reward for not watching full video"},
      {"onVideoFailed", true, 0, 0, {"failed 7"}, "No advertising for the time being"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message) + (c.callbackForm ? " callback" : " action"));
    Ads a(gnhw::EN, 1);
    if (c.callbackForm)
      a.ads->showVideo(*a.listener, 7);
    else
      a.ads->showVideo(a.Reward(), a.Failure());
    EXPECT_EQ(a.Calls("showVideo"), 1);
    EXPECT_EQ(Ads::Logged("==showVideo=="), 1u);
    a.world.PostMessage("ADManager", c.message);
    a.world.Frame(kFrame);
    EXPECT_EQ(Ads::Logged(std::string("==") + c.message + "=="), 1u);
    EXPECT_EQ(a.listener->rewards, c.rewards);
    EXPECT_EQ(a.listener->failures, c.failures);
    EXPECT_EQ(a.listener->callbacks, c.callbacks);
    EXPECT_EQ(a.Toasts(), std::vector<std::string>{c.toast});
  }
}

TEST(ADManagerVideo, ToastsAreChineseInsideChina) {
  Ads a(gnhw::CN, 1);
  a.ads->showVideo(a.Reward(), nullptr);
  // CallByName runs the handler at once, without a frame. The null failure action is allowed:
  // close and failed still send their toasts.
  for (const char* m : {"onVideoShow", "onVideoComplete", "onVideoClose", "onVideoFailed"}) a.ads->CallByName(m);
  EXPECT_EQ(a.Toasts(), (std::vector<std::string>{"观看完整视频可获得奖励", "成功获得奖励",
                                                  "未观看完整视频无法获得奖励", "暂时无广告"}));
}

TEST(ADManagerVideo, WithAdsOffTheRewardRunsDuringTheRequest) {
  Ads a(gnhw::CN, 0);
  // With type 0 there is no video to wait for: the reward runs before showVideo returns. The
  // success toast still goes to the host, but showVideo is neither called nor logged.
  a.ads->showVideo(a.Reward(), a.Failure());
  EXPECT_EQ(a.listener->rewards, 1);
  EXPECT_EQ(a.listener->failures, 0);
  EXPECT_EQ(a.Calls("showVideo"), 0);
  EXPECT_EQ(Ads::Logged("==showVideo=="), 0u);
  EXPECT_EQ(a.Toasts(), std::vector<std::string>{"成功获得奖励"});

  a.ads->showVideo(*a.listener, 3);
  EXPECT_EQ(a.listener->callbacks, std::vector<std::string>{"complete 3"});
  // The action form above writes no such line; only the callback form adds to the banner's.
  EXPECT_EQ(Ads::Logged("==ggtype=0="), 2u);  // the first banner and this request
}

TEST(ADManagerVideo, OneWatchedVideoPaysOnce) {
  Ads a(gnhw::EN, 1);
  a.ads->showVideo(a.Reward(), nullptr);
  // All three arrive in one frame. The first pays and sends the toast; the other two only write
  // the line counted below.
  for (int i = 0; i < 3; ++i) a.world.PostMessage("ADManager", "onVideoComplete");
  a.world.Frame(kFrame);
  EXPECT_EQ(a.listener->rewards, 1);
  EXPECT_EQ(a.Toasts().size(), 1u);
  EXPECT_EQ(Ads::Logged("==onVideoComplete== again for a video already rewarded: no second reward"), 2u);
  // The next request is a new video, which pays again.
  a.ads->showVideo(a.Reward(), nullptr);
  a.ads->onVideoComplete();
  EXPECT_EQ(a.listener->rewards, 2);
}

TEST(ADManagerVideo, TheCallbackFormClearsTheCompletionAction) {
  Ads a(gnhw::EN, 1);
  a.ads->showVideo(a.Reward(), a.Failure());
  // No reply came between the two requests. If the first Reward stayed stored, one completion
  // would pay both.
  a.ads->showVideo(*a.listener, 5);
  a.ads->onVideoComplete();
  EXPECT_EQ(a.listener->rewards, 0);
  EXPECT_EQ(a.listener->callbacks, std::vector<std::string>{"complete 5"});
  // The failure action of the earlier request is still stored and still runs.
  a.ads->onVideoClose();
  EXPECT_EQ(a.listener->failures, 1);
}

TEST(ADManagerVideo, AMessageWithNothingStoredOnlyLogsAndToasts) {
  Ads a(gnhw::EN, 1);
  a.ads->showVideo(a.Reward(), nullptr);
  a.ads->onVideoClose();
  EXPECT_EQ(a.listener->rewards, 0);
  EXPECT_EQ(a.Toasts(), std::vector<std::string>{"No reward for not watching full video"});
}

TEST(ADManagerVideo, AFailedShowVideoCallKeepsTheRequestsActions) {
  Ads a(gnhw::EN, 1);
  // The request is logged and the call fails with an error, but the action is stored all the same,
  // so a completion that still arrives pays.
  a.host.Fail("showVideo");
  a.ads->showVideo(a.Reward(), nullptr);
  EXPECT_EQ(Ads::Logged("==showVideo=="), 1u);
  EXPECT_GE(engine::GlobalLog().ErrorCount(), 1u);
  a.ads->onVideoComplete();
  EXPECT_EQ(a.listener->rewards, 1);
}

TEST(ADManagerNative, TheReplyReachesTheLatestRequesterOnly) {
  Ads a(gnhw::EN, 1);
  a.ads->onRetrurnBtnStr("nobody asked");  // no handler yet: nothing happens
  auto* second = a.world.CreateObject("Second")->AddComponent<AdListener>();
  // Both requests are open when the one reply comes. The reply does not say which of them it
  // answers, so it goes to the handler given last.
  a.ads->showNativeImageId(AdTextAction::Of<&AdListener::Reply>(*a.listener), "n1", "0,0,10,10", "1,1,2,2,btn", 0);
  a.ads->showNativeImage(AdTextAction::Of<&AdListener::Reply>(*second));
  a.world.PostMessage("ADManager", "onRetrurnBtnStr", std::string("content"));
  a.world.Frame(kFrame);
  EXPECT_TRUE(a.listener->replies.empty());
  EXPECT_EQ(second->replies, std::vector<std::string>{"content"});
  EXPECT_EQ(a.Calls("showNativeImage_selfId"), 1);
  EXPECT_EQ(a.Calls("showNativeImage_self"), 1);
  auto args = a.ArgsOfLast("showNativeImage_selfId");
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(std::get<std::string>(args[0]), "n1");
  EXPECT_EQ(std::get<std::string>(args[2]), "1,1,2,2,btn");
  EXPECT_EQ(std::get<int>(args[3]), 0);
  EXPECT_EQ(Ads::Logged("====unit=====showNativeImage"), 2u);
}

TEST(ADManagerNative, WithAdsOffTheHandlerGetsNoText) {
  Ads a(gnhw::CN, 0);
  a.ads->showNativeImage(AdTextAction::Of<&AdListener::Reply>(*a.listener));
  // The handler runs during the request with an empty text, so a caller waiting for a reply is not
  // left without one.
  EXPECT_EQ(a.listener->replies, std::vector<std::string>{""});
  EXPECT_EQ(Ads::Logged("==ggtype == 0=="), 1u);
  EXPECT_TRUE(a.HostCalls().empty());
}

TEST(ADManagerShortcuts, EachRequestCallsItsHostOperationWithItsArguments) {
  Ads a(gnhw::CN, 0);  // none of these looks at the ad type
  struct Case {
    void (*request)(ADManager&);
    const char* op;
    std::vector<engine::HostArg> args;
    const char* line;  // null: no line
  };
  // The host's name can differ from the method's: yizc calls yszc and nativeImageBtnClicked gains
  // _self. op holds the host's spelling.
  const Case cases[] = {
      {[](ADManager& m) { m.hideBanner(); }, "hideBanner", {}, "====unit=====hideBanner"},
      {[](ADManager& m) { m.hideNative(); }, "hideNative", {}, "====unit=====hideNative"},
      {[](ADManager& m) { m.nativeImageBtnClicked(); },
       "nativeImageBtnClicked_self",
       {},
       "====unit=====nativeImageBtnClicked"},
      {[](ADManager& m) { m.onEvent("enterGame"); },
       "onEvent",
       {std::string("enterGame")},
       "====unit=====onEvent:enterGame"},
      {[](ADManager& m) { m.androidToast("hi"); }, "androidToast", {std::string("hi")}, nullptr},
      {[](ADManager& m) { m.more(); }, "more", {}, "==more=="},
      {[](ADManager& m) { m.yizc(); }, "yszc", {}, "==yszc=="},
      {[](ADManager& m) { m.haoping(); }, "haoping", {}, nullptr},
      {[](ADManager& m) { m.showslts(12, "age"); }, "slts", {12, std::string("age")}, nullptr},
      {[](ADManager& m) { m.exitGame(); }, "exitGame", {}, nullptr},
      {[](ADManager& m) { m.enterVivoGameCenter(nullptr); }, "enterVivoGameCenter", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // All cases share one manager, so earlier calls are marked read and the log's size is noted;
    // then exactly one new call, and either the expected line or no line, belongs to this case.
    a.host.MarkRead();
    size_t lines = engine::GlobalLog().Size();
    c.request(*a.ads);
    auto calls = a.HostCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, c.op);
    EXPECT_EQ(calls[0].hostClass, "com.game.common.VelmarMainActivity");
    EXPECT_EQ(calls[0].args, c.args);
    if (c.line)
      EXPECT_EQ(engine::GlobalLog().Back().text, c.line);
    else
      EXPECT_EQ(engine::GlobalLog().Size(), lines);
  }
}

TEST(ADManagerShortcuts, HostRepliesRunTheirStoredActions) {
  Ads a(gnhw::EN, 1);
  a.ads->velmarExitGame();  // nothing registered: only the line
  EXPECT_EQ(Ads::Logged("==velmarExitGame=="), 1u);
  a.ads->reigstExitCb(a.Reward());
  // Failure serves only as a counter of its own here: it runs when the host reports success. The
  // message name with three c's is what the manager answers to.
  a.ads->enterVivoGameCenter(a.Failure());
  a.ads->showBanner(AdAction::Of<&AdListener::Other>(*a.listener));
  a.world.PostMessage("ADManager", "velmarExitGame");
  a.world.PostMessage("ADManager", "enterVivoGameCenterSucccess");
  a.world.PostMessage("ADManager", "onBannerClose");
  a.world.PostMessage("ADManager", "onBannerClose");
  a.world.Frame(kFrame);
  EXPECT_EQ(a.listener->rewards, 1);
  EXPECT_EQ(a.listener->failures, 1);
  EXPECT_EQ(a.listener->other, 2);  // the banner's close action stays stored
}

TEST(ADManagerLife, ASecondManagerRemovesItselfAndLeavesTheFirstAsItWas) {
  Ads a(gnhw::CN, 1);
  a.world.SetSceneList({{"Main Menu", content::PlaceADManager}, {"Other", nullptr}});
  a.ads->showInsert();
  // 10 s in, the next timed banner is still more than 4 s off, so the three frames below cannot
  // bring one that would be mistaken for a banner asked for by the copy.
  a.Seconds(10);
  float cooldown = a.ads->insertCooldownLeft();
  int banners = a.Calls("showBanner");
  a.world.LoadScene(0);
  a.world.Frame(kFrame);  // the load
  a.world.Frame(kFrame);  // the copy goes
  a.world.Frame(kFrame);
  EXPECT_EQ(ADManager::_instance.get(), a.ads);
  int managers = 0;
  a.world.ForEachObject([&](engine::GameObject& o) { managers += o.GetComponent<ADManager>() != nullptr; });
  EXPECT_EQ(managers, 1);
  // The count goes on by the three frames, 0.3 s, and is neither reset to 60 nor stopped by the
  // copy.
  EXPECT_NEAR(a.ads->insertCooldownLeft(), cooldown - 3 * kFrame, 1e-4);
  EXPECT_EQ(a.Calls("showBanner"), banners);  // the copy asked for no banner of its own
  // The copy gets as far as its awake line and is gone before Start.
  EXPECT_EQ(Ads::Logged("===awake=="), 2u);
  EXPECT_EQ(Ads::Logged("===Start=="), 1u);
}

TEST(ADManagerBridge, MessagesFromTheHostReachOnlyTheManagersHostOperations) {
  Ads a(gnhw::EN, 1);
  a.ads->showVideo(a.Reward(), a.Failure());
  a.ads->showNativeImage(AdTextAction::Of<&AdListener::Reply>(*a.listener));
  // Any bytes, more than the bridge keeps.
  std::string big(size_t{70} * 1024, 'x');
  // Byte 10 is not valid in UTF-8 and byte 11 is zero. The first 12 bytes are compared below, so
  // text cut at the zero or altered there would be noticed.
  big[10] = '\xff';
  big[11] = '\0';
  ASSERT_TRUE(a.host.Send("ADManager", "onRetrurnBtnStr", big));
  // Send returns true even for names the manager will not answer to; they come to nothing later,
  // in the frame.
  ASSERT_TRUE(a.host.Send("ADManager", "showInsert"));  // a request, not a message
  ASSERT_TRUE(a.host.Send("ADManager", "noSuchOperation"));
  ASSERT_TRUE(a.host.Send("Listener", "Reward"));
  ASSERT_TRUE(a.host.Send("ADManager", "onVideoComplete"));
  a.world.Frame(kFrame);
  // One reward, from the finished video. Two would mean that the host could also run Reward on the
  // listener by name.
  EXPECT_EQ(a.listener->rewards, 1);
  EXPECT_EQ(a.Calls("showInsert"), 0);
  ASSERT_EQ(a.listener->replies.size(), 1u);
  EXPECT_LE(a.listener->replies[0].size(), 64u * 1024);
  EXPECT_EQ(a.listener->replies[0].substr(0, 12), big.substr(0, 12));
}

TEST(ADManagerLife, AManagerWithoutItsAdCanvasSaysSoAndAsksForNoBanner) {
  ADManager::_instance.reset();
  engine::RecorderHost host;
  host.SetAnswer("getGGtype", 1);
  engine::World world;
  world.SetHostBridge(&host);
  engine::GlobalLog().Clear();
  // Built by hand, since the manager placed by PlaceADManager in the other tests does ask for
  // banners; this object is given no children at all.
  world.CreateObject("ADManager")->AddComponent<ADManager>();
  world.Frame(kFrame);
  EXPECT_EQ(engine::GlobalLog().ErrorCount(), 1u);
  EXPECT_TRUE(engine::GlobalLog().Back().text.find("Canvas_AD") != std::string::npos)
      << engine::GlobalLog().Back().text;
  for (const auto& c : host.Unread()) EXPECT_TRUE(c.query) << c.operation;
  world.SetHostBridge(nullptr);
}
