// Every screen of the game in both regions: in Chinese no text of the table's English column
// is left anywhere (hidden panels included), and in English no Chinese text appears; no
// screen logs a missing glyph or an overflowing text.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/SceneList.h"
#include "content/Track.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/RecorderHost.h"
#include "engine/ui/Text.h"
#include "game/core/Game.h"
#include "game/lang/LanguageConfig.h"
#include "game/lang/LanguageManager.h"
#include "game/publisher/ADManager.h"

using namespace brisko;

namespace {

bool HasChinese(const std::string& s) {
  // Every CJK ideograph and CJK punctuation mark starts with a lead byte of 0xE3 to 0xE9.
  for (unsigned char c : s)
    if (c >= 0xE3 && c <= 0xE9) return true;
  return false;
}

struct Shown {
  std::string object, text;
};

std::vector<Shown> TextsOfScene(gnhw region, int scene) {
  ADManager::_instance.reset();
  LanguageManager::_instance.reset();
  LanguageManager::changeType = LanguageManager::kEnglish;
  ADManager::launchRegion = region;
  Game::ResetStatics();
  engine::GlobalLog().Clear();
  content::SetTestBlockTemplates({engine::Template{"bare", true, nullptr}});
  engine::RecorderHost host;
  host.SetAnswer("getGGtype", 0);
  host.SetAnswer("getLanguageType", region == gnhw::EN ? 2 : 1);
  engine::World world;
  world.SetHostBridge(&host);
  world.SetSceneList(content::BuildSceneList());
  Game::OnLaunch();
  EXPECT_TRUE(world.LoadSceneImmediately(scene));
  // Long enough for the menu's interface to show after its loading cover.
  for (int i = 0; i < 300; ++i) world.Frame(1.0f / 60);
  // No missing glyph and no text outgrowing its box.
  for (const engine::LogLine& line : engine::GlobalLog().Lines())
    EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  std::vector<Shown> out;
  world.ForEachObject([&](engine::GameObject& o) {
    if (auto* t = o.GetComponent<engine::Text>()) out.push_back({o.name(), t->text});
  });
  world.SetHostBridge(nullptr);
  ADManager::launchRegion.reset();
  content::SetTestBlockTemplates({});
  Game::ResetStatics();
  return out;
}

}  // namespace

TEST(WholeGameLanguage, ChineseDisplayLeavesNoEnglishTextAndEnglishDisplayNoChinese) {
  for (int scene : {0, 1}) {
    SCOPED_TRACE(scene);
    std::set<std::string> english;
    for (const auto& row : LanguageConfig::languageArray())
      if (row[1] != row[2]) english.insert(row[2]);
    for (const Shown& s : TextsOfScene(gnhw::CN, scene))
      EXPECT_EQ(english.count(s.text), 0u) << s.object << " still shows \"" << s.text << "\"";
    for (const Shown& s : TextsOfScene(gnhw::EN, scene))
      EXPECT_FALSE(HasChinese(s.text)) << s.object << " shows \"" << s.text << "\"";
  }
}

TEST(WholeGameLanguage, ChineseDisplayTranslatesTheRunAndTheMenu) {
  auto find = [](const std::vector<Shown>& texts, const char* object) {
    for (const Shown& s : texts)
      if (s.object == object) return s.text;
    return std::string("(missing)");
  };
  std::vector<Shown> run = TextsOfScene(gnhw::CN, 1);
  EXPECT_EQ(find(run, "TapToStart"), "点击开始");
  EXPECT_EQ(find(run, "GameOverTitle"), "游戏结束");
  EXPECT_EQ(find(run, "PausedTitle"), "已暂停");
  std::vector<Shown> menu = TextsOfScene(gnhw::CN, 0);
  EXPECT_EQ(find(menu, "PlayButton"), "开始游戏");
  EXPECT_EQ(find(menu, "CantUnlockMapPanelText"), "解锁新地图需要2000金币。\n继续奔跑赚取，或者获取金币。");
}
