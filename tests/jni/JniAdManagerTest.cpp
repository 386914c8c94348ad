// The ad manager itself on the JNI host: a rewarded video asked through JNI, answered on
// the Java host's thread, pays (or not) on the main thread, and its toast reaches Java in
// Chinese.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "content/ADManagerObject.h"
#include "engine/core/World.h"
#include "engine/host/jni/JniHost.h"
#include "game/publisher/ADManager.h"
#include "tests/jni/TestJvm.h"

using namespace brisko;

namespace {

// The dotted form goes both to the JNI host and to the test helpers, which turn the dots into
// slashes themselves.
constexpr std::string_view kHostClass = "com.game.common.VelmarMainActivity";

class VideoListener : public engine::Component {
  ENGINE_COMPONENT(VideoListener)
 public:
  int rewards = 0, failures = 0;
  void Reward() { ++rewards; }
  void Failure() { ++failures; }
};
// The callbacks are bound by member pointer through AdAction::Of, so none has to be listed here by
// name.
ENGINE_DEFINE_NO_METHODS(VideoListener, engine::Component)

}  // namespace

TEST(JniAdManager, AVideoAnsweredByTheJavaHostPaysOnlyWhenWatched) {
  struct Case {
    std::u16string outcome;
    int rewards, failures;
    std::u16string toast;
  };
  const Case cases[] = {
      {u"onVideoComplete", 1, 0, u"成功获得奖励"},
      {u"onVideoClose", 0, 1, u"未观看完整视频无法获得奖励"},
      {u"onVideoFailed", 0, 1, u"暂时无广告"},
  };
  // Drops what earlier tests printed, so the check for WARNING at the end speaks for this test
  // alone.
  testjvm::TakeOutput();
  testjvm::SetStaticInt(kHostClass, "ggtype", 1);
  testjvm::SetStaticString(kHostClass, "throwOn", nullptr);
  jobject activity = testjvm::NewGlobalInstance(kHostClass);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.outcome.begin(), c.outcome.end()));
    testjvm::SetStaticString(kHostClass, "videoOutcome", &c.outcome);
    testjvm::CallStaticString(kHostClass, "takeCalls");
    std::string error;
    std::unique_ptr<engine::JniHost> host = engine::JniHost::Open(testjvm::Vm(), activity, kHostClass, error);
    ASSERT_TRUE(host) << error;
    {
      engine::World world;
      world.SetHostBridge(host.get());
      // The instance is static and would outlast a world, so it is cleared before each case; the
      // pointer read after the first frame then belongs to this world.
      ADManager::_instance.reset();
      ADManager::launchRegion = gnhw::CN;
      content::PlaceADManager(world);
      auto* listener = world.CreateObject("Listener")->AddComponent<VideoListener>();
      world.Frame(1.0f / 60);
      ADManager* ads = ADManager::_instance.get();
      ASSERT_NE(ads, nullptr);
      EXPECT_EQ(ads->ggtype, 1);  // asked of the Java activity

      ads->showVideo(AdAction::Of<&VideoListener::Reward>(*listener), AdAction::Of<&VideoListener::Failure>(*listener));
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      // The answer needs frames to be delivered, so they keep running until either callback fires.
      // After ten seconds the loop gives up with both counts at zero, and the expectations below
      // fail.
      while (listener->rewards + listener->failures == 0 && std::chrono::steady_clock::now() < until) {
        world.Frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      EXPECT_EQ(listener->rewards, c.rewards);
      EXPECT_EQ(listener->failures, c.failures);
      EXPECT_EQ(testjvm::StaticString(kHostClass, "lastToast"), c.toast);
      const std::u16string calls = testjvm::CallStaticString(kHostClass, "takeCalls");
      EXPECT_NE(calls.find(u"getGGtype()"), std::u16string::npos);
      EXPECT_NE(calls.find(u"showVideo()"), std::u16string::npos);
      // The world lets go of the host first. The host is declared outside this block, so it is
      // destroyed after the world.
      world.SetHostBridge(nullptr);
    }
    ADManager::launchRegion.reset();
  }
  testjvm::Env()->DeleteGlobalRef(activity);
  // Every host has been closed by now, so the output covers opening, calling and closing.
  const std::string printed = testjvm::TakeOutput();
  EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
}
