// The ad widgets where the game's screens carry them: the launch splash over the menu's
// loading cover, the menu's timed icon and interstitial, and the game-over popup's native
// ad strip, with ads on and off.
#include <gtest/gtest.h>

#include <string>

#include "content/SceneList.h"
#include "content/Track.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/RecorderHost.h"
#include "engine/net/Downloads.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/publisher/ADManager.h"
#include "game/publisher/myadmanager.h"

using namespace brisko;

namespace {

constexpr float kDt = 1.0f / 60;

struct Scene {
  Scene(int index, int adType) {
    ADManager::_instance.reset();
    ADManager::launchRegion = gnhw::CN;
    Game::ResetStatics();
    engine::GlobalLog().Clear();
    content::SetTestBlockTemplates({engine::Template{"bare", true, nullptr}});
    host.SetAnswer("getGGtype", adType);
    host.SetAnswer("getLanguageType", 1);
    world.SetHostBridge(&host);
    engine::Downloads::Settings downloads;
    downloads.assetFolder = BRISKO_SOURCE_DIR "/content/StreamingAssets";
    engine::Downloads::Of(world).Configure(downloads);
    world.SetSceneList(content::BuildSceneList());
    Game::OnLaunch();
    EXPECT_TRUE(world.LoadSceneImmediately(index));
  }
  ~Scene() {
    world.SetHostBridge(nullptr);
    ADManager::launchRegion.reset();
    content::SetTestBlockTemplates({});
    Game::ResetStatics();
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) world.Frame(kDt);
  }
  bool Active(const char* name) const { return world.Find(name) != nullptr; }
  int Calls(std::string_view op) const {
    int n = 0;
    for (const auto& c : host.Unread()) n += !c.query && c.operation == op;
    return n;
  }

  engine::World world;
  engine::RecorderHost host;
};

}  // namespace

TEST(AdPlacements, TheMenuOpensWithTheSplashThenTheCoverThenShowsItsIconAndCountsItsOpenings) {
  Scene menu(0, 1);
  menu.Seconds(1.9f);
  EXPECT_TRUE(menu.Active("LoadingSplash"));
  menu.Seconds(0.2f);
  EXPECT_FALSE(menu.Active("LoadingSplash")) << "the splash goes after 2 s";
  EXPECT_TRUE(menu.Active("LoadingCover")) << "the cover stays until the menu shows";
  menu.Seconds(1);
  EXPECT_FALSE(menu.Active("LoadingCover"));
  EXPECT_TRUE(engine::GlobalLog().Contains("MainMenuPanel==onenable1"));
  EXPECT_EQ(menu.Calls("showInsert"), 0) << "no interstitial over a launch's menu";
  EXPECT_EQ(menu.Calls("showNative"), 0);
  menu.Seconds(2.6f);
  EXPECT_EQ(menu.Calls("showNative"), 1) << "the icon 2.5 s after the menu shows";
}

// The host draws the timed icon over the menu at fixed pixels: on none of the panels the
// player walks through may it cover a button.
TEST(AdPlacements, TheMenusTimedIconCoversNoButtonOnAnyPanel) {
  Scene menu(0, 1);
  menu.world.input().screenSize = {540, 960};
  menu.Seconds(3.2f);
  const auto* icon = static_cast<const myadmanager*>(menu.world.FindComponentByTypeName("myadmanager"));
  ASSERT_NE(icon, nullptr);
  // The host's pixels count from the top left; the interface's from the bottom left.
  const float x0 = static_cast<float>(icon->x), x1 = x0 + static_cast<float>(icon->s);
  const float y1 = 960 - static_cast<float>(icon->y), y0 = y1 - static_cast<float>(icon->s);
  for (const char* next : {"", "PlayButton", "SelectLevelButton"}) {
    if (*next) {
      engine::GameObject* o = menu.world.Find(next);
      ASSERT_NE(o, nullptr) << next;
      o->GetComponent<engine::Button>()->Press();
      menu.Seconds(0.5f);
    }
    int buttons = 0;
    menu.world.ForEachObject([&](engine::GameObject& o) {
      const auto* b = o.GetComponent<engine::Button>();
      const auto* rt = o.GetComponent<engine::RectTransform>();
      if (!b || !rt || !o.activeInHierarchy()) return;
      ++buttons;
      const engine::RectTransform::Rect r = rt->ScreenRect();
      const bool apart = r.x >= x1 || r.x + r.width <= x0 || r.y >= y1 || r.y + r.height <= y0;
      EXPECT_TRUE(apart) << "the icon covers " << o.name() << " after " << (*next ? next : "the menu opened");
    });
    EXPECT_GT(buttons, 2) << next;
  }
}

TEST(AdPlacements, TheGameOverPopupsNativeAdShowsTheHostsContentAndHidesWithAdsOff) {
  for (int adType : {0, 1}) {
    SCOPED_TRACE(adType);
    Scene run(1, adType);
    run.Seconds(0.1f);
    GameManager::instance->StartGame();
    run.Seconds(0.2f);
    GameManager::instance->GameIsOver();
    run.Seconds(1.5f);
    ASSERT_TRUE(run.Active("GameOverPopup"));
    EXPECT_EQ(run.Calls("showNativeImage_selfId"), adType == 0 ? 0 : 1);
    EXPECT_EQ(run.Active("NativeAd"), adType != 0) << "the ad's pieces go with the ads";
    EXPECT_FALSE(run.Active("NativeAdPicture")) << "hidden until the host answers";
    if (adType == 0) continue;
    run.host.Send("ADManager", "onRetrurnBtnStr", "clickBnText,立即试玩;logo,;img,houseads/brisko_card.png;icon,;");
    run.Seconds(0.1f);
    ASSERT_TRUE(run.Active("NativeAdPicture"));
    EXPECT_EQ(run.world.Find("NativeAdButtonText")->GetComponent<engine::Text>()->text, "立即试玩");
    EXPECT_TRUE(engine::GlobalLog().Contains("img：houseads/brisko_card.png"));
  }
}
