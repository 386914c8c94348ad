// The ad widgets where the game's screens carry them: the launch splash over the menu's
// loading cover, the menu's timed icon and interstitial, and the game-over popup's native
// ad strip, with ads on and off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
#include "game/screens/MainMenuScreen.h"

using namespace brisko;

namespace {

// One simulated frame, 60 to the second; Scene::Seconds turns durations into whole counts of it.
constexpr float kDt = 1.0f / 60;

// One booted game scene per object. world is declared before host, so host is destroyed first, and
// the destructor must detach the bridge before that happens or world would keep a pointer to a
// dead recorder.
struct Scene {
  Scene(int index, int adType, gnhw region = gnhw::CN) {
    // Static state outlives a Scene, so it is reset before anything launches; otherwise a second
    // Scene in the same test would start from the first one's leftovers.
    ADManager::_instance.reset();
    ADManager::launchRegion = region;
    Game::ResetStatics();
    engine::GlobalLog().Clear();
    content::SetTestBlockTemplates({engine::Template{"bare", true, nullptr}});
    // The host's answers go in before OnLaunch and the scene load, so that they are ready for
    // whatever is asked while starting up.
    host.SetAnswer("getGGtype", adType);
    host.SetAnswer("getLanguageType", region == gnhw::EN ? 2 : 1);
    world.SetHostBridge(&host);
    engine::Downloads::Settings downloads;
    downloads.assetFolder = BRISKO_SOURCE_DIR "/content/StreamingAssets";
    engine::Downloads::Of(world).Configure(downloads);
    world.SetSceneList(content::BuildSceneList());
    Game::OnLaunch();
    // gtest's ASSERT macros cannot be used in a constructor, so a failed load is recorded and the
    // test runs on.
    EXPECT_TRUE(world.LoadSceneImmediately(index));
  }
  ~Scene() {
    world.SetHostBridge(nullptr);
    ADManager::launchRegion.reset();
    content::SetTestBlockTemplates({});
    Game::ResetStatics();
  }
  void Seconds(float s) {
    // The added half rounds to the nearest frame: 1.9 s is 114 frames even if the float quotient
    // comes out as 113.9999, which a bare cast would cut to 113.
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) world.Frame(kDt);
  }
  bool Active(const char* name) const { return world.Find(name) != nullptr; }
  int Calls(std::string_view op) const {
    int n = 0;
    // Queries are left out, so just the commands sent to the host are counted; the bool result
    // adds 0 or 1.
    for (const auto& c : host.Unread()) n += !c.query && c.operation == op;
    return n;
  }

  engine::World world;
  engine::RecorderHost host;
};

}  // namespace

TEST(AdPlacements, TheMenuOpensWithTheSplashThenTheCoverThenShowsItsIconAndCountsItsOpenings) {
  Scene menu(0, 1);
  // The steps add up: 1.9 s here, then 2.1, 3.1 and 5.7 s, so each check lies just beside the
  // moment it tests.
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
  // The cover was still up at 2.1 s and gone by 3.1 s. An icon 2.5 s after the menu shows is
  // therefore due between 4.6 and 5.6 s, and 5.7 s is just past the latest of these.
  menu.Seconds(2.6f);
  EXPECT_EQ(menu.Calls("showNative"), 1) << "the icon 2.5 s after the menu shows";
}

TEST(AdPlacements, TheGameOverPopupsNativeAdShowsTheHostsContentAndHidesWithAdsOff) {
  // The body runs twice, first with ads off (0) and then on (1), each time in a fresh Scene.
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
    // The message is a list of key,value pairs split by semicolons; logo and icon arrive with
    // nothing after the comma. The method name has to stay spelled as it is here, since it is
    // passed as a string.
    run.host.Send("ADManager", "onRetrurnBtnStr", "clickBnText,立即试玩;logo,;img,houseads/brisko_card.png;icon,;");
    run.Seconds(0.1f);
    ASSERT_TRUE(run.Active("NativeAdPicture"));
    EXPECT_EQ(run.world.Find("NativeAdButtonText")->GetComponent<engine::Text>()->text, "立即试玩");
    EXPECT_TRUE(engine::GlobalLog().Contains("img：houseads/brisko_card.png"));
  }
}

// The host draws the timed icon over whatever the menu shows, and takes the presses on it:
// on no panel, in either market, may it lie over one of the game's buttons or texts.
TEST(AdPlacements, TheMenuIconCoversNoButtonOrTextOnAnyPanel) {
  for (gnhw region : {gnhw::CN, gnhw::EN}) {
    SCOPED_TRACE(region == gnhw::CN ? "CN" : "EN");
    Scene menu(0, 1, region);
    // The same 5.7 s as in the first test, by which the icon has been requested.
    menu.Seconds(5.7f);
    std::vector<engine::HostArg> icon;
    for (const auto& c : menu.host.Unread())
      if (c.operation == "showNative") icon = c.args;
    // Stops the test before the std::get calls below index a missing argument; an empty vector
    // means that no icon was requested.
    ASSERT_EQ(icon.size(), 3u);
    const float screenH = menu.world.input().screenSize.y;
    const float x = static_cast<float>(std::get<int>(icon[0]));
    const float s = static_cast<float>(std::get<int>(icon[2]));
    // The host counts y down from the top of the screen, while the corners below count up from the
    // bottom. On a screen 1280 high, an icon at y 100 of size 200 has its lower edge at 1280 - 100
    // - 200 = 980.
    const float bottom = screenH - static_cast<float>(std::get<int>(icon[1])) - s;

    MainMenuScreen& m = *MainMenuScreen::instance;
    // Both unlock buttons are forced on so that the fullest layout is the one checked.
    m.unlockCharacterButton->SetActive(true);
    m.unlockMapButton->SetActive(true);
    std::vector<engine::GameObject*> panels = {
        m.mainMenuPanel.get(),        m.charSelectPanel.get(),          m.mapSelectPanel.get(),
        m.unlockCharacterPanel.get(), m.cantUnlockCharacterPanel.get(), m.buyPanel.get(),
        m.settingsPanel.get()};
    for (const auto& d : m.dialogs) panels.push_back(d.get());
    for (engine::GameObject* open : panels) {
      SCOPED_TRACE(open->name());
      // Leaves exactly one panel open, so an overlap is reported against the right one.
      for (engine::GameObject* p : panels) p->SetActive(p == open);
      menu.Seconds(0.1f);
      std::vector<engine::RectTransform*> rects;
      open->GetComponentsInChildren(rects);
      int checked = 0;
      for (const engine::RectTransform* r : rects) {
        const engine::GameObject* o = r->gameObject();
        if (!o->GetComponent<engine::Button>() && !o->GetComponent<engine::Text>()) continue;
        ++checked;
        const auto corners = r->GetWorldCorners();
        // corners[0] is the lower left and corners[2] the upper right. Two rectangles are apart if
        // one lies wholly to one side of the other; touching edges count as apart, so with x 20
        // and s 200 a button starting at 220 passes.
        const bool apart =
            corners[2].x <= x || corners[0].x >= x + s || corners[2].y <= bottom || corners[0].y >= bottom + s;
        EXPECT_TRUE(apart) << o->name() << " lies under the icon";
      }
      // Without this, a panel in which no button or text was found would pass without a single
      // comparison.
      EXPECT_GT(checked, 0);
    }
  }
}
