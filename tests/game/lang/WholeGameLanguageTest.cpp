// Every screen of the game in both regions, walked as a player would open it, with ads on
// as a phone's host answers: the menu and each of its panels, offers and dialogs
// (settings, and the Chinese market's game centre), the run before and after the start
// with its first-run prompts, the pause and the resume count, the game-over popup with its
// leaderboard notice, the notices code writes later (the save notice), the ad manager's own
// canvas and its toasts, and the ad test screen with each of its buttons. In Chinese no
// shown text holds a Latin word outside the names the table keeps in English, and in
// English no Chinese text appears; no screen logs a missing glyph or a text outgrowing its
// box.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "content/Roster.h"
#include "content/SceneList.h"
#include "content/Track.h"
#include "engine/core/Log.h"
#include "engine/core/PrefStore.h"
#include "engine/core/World.h"
#include "engine/host/RecorderHost.h"
#include "engine/net/Downloads.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/lang/LanguageConfig.h"
#include "game/lang/LanguageManager.h"
#include "game/publisher/ADManager.h"
#include "game/publisher/Demo.h"

using namespace brisko;
using Fault = engine::PrefStore::Fault;

namespace {

constexpr float kDt = 1.0f / 60;

bool HasChinese(const std::string& s) {
  // Every CJK ideograph and CJK punctuation mark starts with a lead byte of 0xE3 to 0xE9.
  for (unsigned char c : s)
    if (c >= 0xE3 && c <= 0xE9) return true;
  return false;
}

bool IsLatin(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::vector<std::string> LatinWords(const std::string& s) {
  std::vector<std::string> words;
  for (size_t i = 0; i < s.size();) {
    if (!IsLatin(s[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < s.size() && IsLatin(s[end])) ++end;
    words.push_back(s.substr(i, end - i));
    i = end;
  }
  return words;
}

// The Latin words a Chinese screen may show: the names the table keeps as they are (a row
// whose two columns agree), and the units after a number.
const std::set<std::string>& AllowedLatinWords() {
  static const std::set<std::string> kAllowed = [] {
    std::set<std::string> words = {"x", "m", "s"};
    for (const auto& row : LanguageConfig::languageArray())
      if (row[1] == row[2])
        for (std::string& w : LatinWords(row[2])) words.insert(std::move(w));
    return words;
  }();
  return kAllowed;
}

struct Shown {
  std::string screen, object, text;
};

// A store that cannot be written from the start (another copy of the game holds it) and
// whose disk fills at the first write, so both save notices appear in one run.
class HeldStore final : public engine::PrefStore {
 public:
  int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
  }
  bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  bool SetInt(std::string_view key, int32_t value) override {
    values_.insert_or_assign(std::string(key), value);
    if (held) fault = Fault::DiskFull;
    return !held;
  }
  bool DeleteAll() override {
    values_.clear();
    return true;
  }
  const std::map<std::string, int32_t, std::less<>>& Entries() const override { return values_; }
  bool IsWritable() const override { return !held; }
  Fault LastFault() const override { return fault; }

  bool held = false;
  Fault fault = Fault::None;

 private:
  std::map<std::string, int32_t, std::less<>> values_;
};

// One launch in a region, from the scene given.
class Tour {
 public:
  Tour(gnhw region, int scene, HeldStore& store) : world{{1, &store}} {
    ADManager::_instance.reset();
    LanguageManager::_instance.reset();
    LanguageManager::changeType = LanguageManager::kEnglish;
    ADManager::launchRegion = region;
    Game::ResetStatics();
    engine::GlobalLog().Clear();
    content::SetTestBlockTemplates({engine::Template{"bare", true, nullptr}});
    // Ads on, as a phone's host answers in either market.
    host.SetAnswer("getGGtype", 3);
    // The game's toasts are drawn by the host, over whatever screen is up.
    host.onCall = [this](const engine::RecordedHostCall& call) {
      auto text = [&](size_t i) {
        const auto* s = i < call.args.size() ? std::get_if<std::string>(&call.args[i]) : nullptr;
        return s ? *s : std::string();
      };
      if (call.operation == "androidToast") texts.push_back({screen_ + " (toast)", "toast", text(0)});
      if (call.operation == "slts") texts.push_back({screen_ + " (toast)", "age notice", text(1)});
    };
    host.SetAnswer("getLanguageType", region == gnhw::EN ? 2 : 1);
    world.SetHostBridge(&host);
    // The game's own pictures (the native ad's button) come from its asset folder.
    engine::Downloads::Settings downloads;
    downloads.assetFolder = BRISKO_SOURCE_DIR "/content/StreamingAssets";
    engine::Downloads::Of(world).Configure(downloads);
    world.SetSceneList(content::BuildSceneList());
    Game::OnLaunch();
    EXPECT_TRUE(world.LoadSceneImmediately(scene));
  }
  ~Tour() {
    host.onCall = nullptr;
    world.SetHostBridge(nullptr);
    ADManager::launchRegion.reset();
    content::SetTestBlockTemplates({});
    Game::ResetStatics();
  }

  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt + 0.5f); ++i) {
      world.Frame(kDt);
      world.input().BeginFrame();
    }
  }
  // A host message, as the phone's host sends it after an ad.
  void HostSays(const char* operation) {
    screen_ = operation;
    host.Send("ADManager", operation);
    Seconds(0.1f);
  }
  void Click(const char* name) {
    screen_ = name;
    engine::GameObject* o = world.Find(name);
    auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
    ASSERT_TRUE(button) << "no button " << name << " to press on " << screen_;
    button->Press();
    Seconds(0.1f);
  }
  // Every text of the world as it stands now, hidden ones included unless `shownOnly`;
  // each must be drawable.
  void Look(const char* screen, bool shownOnly = false) {
    screen_ = screen;
    world.ForEachObject([&](engine::GameObject& o) {
      auto* t = o.GetComponent<engine::Text>();
      // A label drawn clear is never seen: an icon shows its meaning.
      if (!t || t->color.a == 0 || (shownOnly && !o.activeInHierarchy())) return;
      LanguageManager::CheckDrawable(*t);
      texts.push_back({screen, o.name(), t->text});
    });
  }

  engine::RecorderHost host;
  engine::World world;
  std::vector<Shown> texts;

 private:
  std::string screen_;
};

// Both scenes walked through in one region; also every error line logged on the way.
std::vector<Shown> WalkTheGame(gnhw region, std::vector<std::string>& errors) {
  std::vector<Shown> all;
  auto keep = [&](Tour& t) {
    all.insert(all.end(), t.texts.begin(), t.texts.end());
    for (const engine::LogLine& line : engine::GlobalLog().Lines())
      if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
  };
  {
    HeldStore store;
    Tour menu(region, 0, store);
    menu.Seconds(0.5f);
    // The interface under the cover is translated when it first shows.
    menu.Look("menu loading", true);
    menu.Seconds(3);
    menu.Look("menu");
    // Each panel and offer opened from where a player reaches it.
    for (const char* step :
         {"PlayButton", "NextCharacterButton", "UnlockCharacterButton", "UnlockCharacterPanelBuy",
          "CantUnlockCharacterPanelGetCoins", "BuyPanelBackButton", "PreviousCharacterButton", "SelectLevelButton",
          "NextMapButton", "UnlockMapButton", "UnlockMapPanelBuy", "CantUnlockMapPanelBack", "PreviousMapButton",
          "BackButtonMapSelect", "BackButtonCharacterSelect", "RemoveAdsButton", "RemoveAdsPanelBuy",
          "CantRemoveAdsPanelGetCoins"}) {
      menu.Click(step);
      menu.Look(step);
    }
    // The coin panel's video, with each ending's notice; a watched one closes the panel.
    for (const char* ending : {"onVideoFailed", "onVideoClose", "onVideoComplete"}) {
      menu.Click("WatchVideoButton");
      menu.HostSays("onVideoShow");
      menu.HostSays(ending);
      menu.Look(ending);
    }
    for (const char* step : {"SettingsButton", "MusicSwitch", "SoundSwitch", "SettingsPanelBackButton"}) {
      menu.Click(step);
      menu.Look(step);
    }
    if (region != gnhw::EN) {
      // The Chinese market's own shortcuts and the game-centre dialog.
      menu.Click("GameCenterButton");
      menu.Look("GameCenterButton");
      menu.Click("GameCenterEnterButton");
      menu.HostSays("enterVivoGameCenterSucccess");
      menu.Look("game centre entered");
      menu.Click("GameCenterBackButton");
    }
    keep(menu);
  }
  {
    HeldStore store;
    store.held = true;
    store.fault = Fault::InUse;
    Tour run(region, 1, store);
    run.Seconds(0.3f);
    run.Look("run, before the start");
    GameManager::instance->StartGame();
    run.Seconds(0.3f);
    run.Look("run");
    run.Click("PauseButton");
    run.Look("pause");
    run.Click("ResumeButton");
    run.Look("resume count");
    run.Seconds(3.1f);
    GameManager::instance->GameIsOver();
    run.Seconds(1.5f);
    run.Look("game over");
    run.Click("LeaderboardButton");
    run.Seconds(0.2f);
    run.Look("game over, score sent");
    keep(run);
  }
  {
    HeldStore store;
    // The ad test screen comes after the menu and the run scene of each map.
    Tour ads(region, content::RunSceneIndex(content::kMapCount), store);
    ads.Seconds(0.5f);
    ads.Look("ad test screen");
    ads.Click("HidePanelButton");
    ads.Look("ad test screen, panel hidden");
    ads.Click("ShowPanelButton");
    ads.Look("ad test screen, panel back");
    // The screen hides its panel for a while at start; its buttons are pressed once it is back.
    ads.Seconds(Demo::kShowAfter);
    for (const char* button :
         {"InsertButton", "InsertIdButton", "InsertSizeButton", "InsertVideoButton", "VideoButton", "ShowBannerButton",
          "HideBannerButton", "ShowNativeButton", "HideNativeButton", "NativeImageButton", "NativeClickButton",
          "EventButton", "RateGameButton", "AgeNoticeButton", "GameCenterButton"}) {
      ads.Click(button);
      ads.Look(button);
    }
    // The Chinese market's own pages.
    if (region != gnhw::EN)
      for (const char* button : {"MoreGamesButton", "PrivacyButton"}) {
        ads.Click(button);
        ads.Look(button);
      }
    ads.Click("VideoButton");
    ads.HostSays("onVideoShow");
    ads.HostSays("onVideoComplete");
    ads.Look("ad test screen, video watched");
    keep(ads);
  }
  return all;
}

const std::string* TextOf(const std::vector<Shown>& texts, const char* screen, const char* object) {
  for (const Shown& s : texts)
    if (s.screen == screen && s.object == object) return &s.text;
  return nullptr;
}

}  // namespace

TEST(WholeGameLanguage, ChineseDisplayShowsNoLatinWordAndEnglishDisplayNoChinese) {
  std::vector<std::string> errors;
  const std::vector<Shown> chinese = WalkTheGame(gnhw::CN, errors);
  EXPECT_EQ(errors, std::vector<std::string>{}) << "in Chinese display";
  for (const Shown& s : chinese)
    for (const std::string& word : LatinWords(s.text))
      EXPECT_TRUE(AllowedLatinWords().count(word))
          << s.screen << ": " << s.object << " shows \"" << s.text << "\" (the word \"" << word << "\")";

  errors.clear();
  const std::vector<Shown> english = WalkTheGame(gnhw::EN, errors);
  EXPECT_EQ(errors, std::vector<std::string>{}) << "in English display";
  for (const Shown& s : english)
    EXPECT_FALSE(HasChinese(s.text)) << s.screen << ": " << s.object << " shows \"" << s.text << "\"";
}

TEST(WholeGameLanguage, TextsWrittenAfterTheTranslationFollowTheDisplayLanguage) {
  struct Case {
    const char* screen;
    const char* object;
    const char* chinese;
    const char* english;
  };
  const Case cases[] = {
      {"run, before the start", "TapToStart", "点击开始", "Tap to start"},
      {"pause", "PausedTitle", "已暂停", "Paused"},
      {"game over", "GameOverTitle", "游戏结束", "Game over"},
      {"menu", "PlayButton", "开始游戏", "Play"},
      {"ad test screen", "DemoTitle", "广告测试", "Ad test"},
      {"menu", "CantUnlockMapPanelText", "解锁新地图需要2000金币。\n继续奔跑赚取，或者获取金币。",
       "A new map costs 2000 coins.\nRun for more, or get some."},
      // Written by code once the screen was up.
      {"run, before the start", "SaveNotice", "游戏同时打开了两次：无法保存进度",
       "The game is open twice: progress cannot be saved"},
      {"game over", "SaveNotice", "磁盘已满：无法保存进度", "Disk full: progress cannot be saved"},
      {"game over, score sent", "LeaderboardNotice", "分数0已提交到排行榜", "Score 0 sent to the leaderboard"},
  };
  std::vector<std::string> errors;
  const std::vector<Shown> chinese = WalkTheGame(gnhw::CN, errors);
  const std::vector<Shown> english = WalkTheGame(gnhw::EN, errors);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + ": " + c.object);
    const std::string* zh = TextOf(chinese, c.screen, c.object);
    const std::string* en = TextOf(english, c.screen, c.object);
    ASSERT_TRUE(zh && en);
    EXPECT_EQ(*zh, c.chinese);
    EXPECT_EQ(*en, c.english);
  }
}

TEST(WholeGameLanguage, AFormattedTextPutsTheNumberWhereItsLanguagePutsIt) {
  // Without a manager the pattern is only filled; the number may stand anywhere, also last.
  EXPECT_EQ(LanguageManager::Format("Score {0} sent to the leaderboard", 1234), "Score 1234 sent to the leaderboard");
  EXPECT_EQ(LanguageManager::Format("Runs: {0}", -7), "Runs: -7");
  EXPECT_EQ(LanguageManager::Format("No number here", 5), "No number here");
}
