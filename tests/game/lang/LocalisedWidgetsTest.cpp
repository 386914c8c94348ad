// The widgets that follow the display language: showing by language, the domestic cover,
// an object's own translation, subtree translation on start or on every activation, and
// the text collection tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "content/ADManagerObject.h"
#include "content/LanguageManagerObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/RecorderHost.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/lang/Chinese_show.h"
#include "game/lang/FileManager.h"
#include "game/lang/ItemTransalte.h"
#include "game/lang/LanguageManager.h"
#include "game/lang/TranslateObject.h"
#include "game/lang/TranslateObject_enable.h"
#include "game/lang/guoneishow.h"
#include "game/publisher/ADManager.h"

using namespace brisko;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 0.1f;

struct Scene {
  // Unlike a hand-built manager, this one is placed by the game's own content code, so its font
  // and authored language are those the game uses. Both managers get a frame before any widget
  // exists, because the widgets depend on the language they settle.
  explicit Scene(gnhw region) {
    ADManager::_instance.reset();
    LanguageManager::_instance.reset();
    LanguageManager::changeType = LanguageManager::kEnglish;
    ADManager::launchRegion = region;
    host.SetAnswer("getGGtype", 1);
    host.SetAnswer("getLanguageType", 2);
    world.SetHostBridge(&host);
    engine::GlobalLog().Clear();
    content::PlaceADManager(world);
    content::PlaceLanguageManager(world);
    world.Frame(kFrame);
  }
  ~Scene() {
    ADManager::launchRegion.reset();
    // The host is declared after the world and so destroyed before it; the world must let go of it
    // first.
    world.SetHostBridge(nullptr);
  }
  engine::Text* Text(engine::GameObject* parent, const char* name, const char* s) {
    auto* t = parent->CreateChild(name)->AddComponent<engine::Text>();
    t->text = s;
    return t;
  }
  engine::World world;
  engine::RecorderHost host;
};

}  // namespace

TEST(LocalisedWidgets, ChineseShowKeepsAnObjectOnlyInItsLanguage) {
  for (auto [region, chineseShown] : {std::pair{gnhw::CN, true}, {gnhw::EN, false}}) {
    Scene s(region);
    // The object starts inactive so that chinaShow is set before the widget first becomes active
    // and decides whether to stay.
    engine::GameObject* zh = s.world.CreateObject("ZhOnly", false);
    zh->AddComponent<Chinese_show>()->chinaShow = Chinese_show::showType::chinese_show;
    engine::GameObject* en = s.world.CreateObject("EnOnly", false);
    en->AddComponent<Chinese_show>()->chinaShow = Chinese_show::showType::english_show;
    zh->SetActive(true);
    en->SetActive(true);
    s.world.Frame(kFrame);
    EXPECT_EQ(zh->activeSelf(), chineseShown);
    EXPECT_EQ(en->activeSelf(), !chineseShown);
  }
}

TEST(LocalisedWidgets, TheDomesticCoverShowsOnceInChineseAndNeverInEnglish) {
  // The flag is static and outlives worlds, so it is cleared on entry and again at the end,
  // whatever order the tests run in.
  guoneishow::hasshow = false;
  auto place = [](Scene& s) {
    engine::GameObject* cover = s.world.CreateObject("Cover", false);
    engine::GameObject* o = s.world.CreateObject("Domestic");
    o->AddComponent<guoneishow>()->loading = cover;
    s.world.Frame(kFrame);
    return std::pair{o, cover};
  };
  {
    // The English run comes first because it must leave hasshow false; otherwise the Chinese run
    // after it could not show its cover.
    Scene en(gnhw::EN);
    auto [o, cover] = place(en);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_FALSE(guoneishow::hasshow);
  }
  Scene first(gnhw::CN);
  auto [o1, cover1] = place(first);
  EXPECT_TRUE(o1->activeSelf());
  EXPECT_TRUE(cover1->activeSelf());
  // This scene has a new world and a new cover, so only the static flag can tell it that the cover
  // was already shown. The object itself stays active here, while in English it is hidden along
  // with its cover.
  Scene second(gnhw::CN);
  auto [o2, cover2] = place(second);
  EXPECT_TRUE(o2->activeSelf());
  EXPECT_FALSE(cover2->activeSelf()) << "the cover shows once per app run";
  guoneishow::hasshow = false;
}

TEST(LocalisedWidgets, ItemTransalteActsOnlyWhenTheLanguagesDiffer) {
  for (auto [region, changed] : {std::pair{gnhw::EN, false}, {gnhw::CN, true}}) {
    Scene s(region);
    engine::GameObject* o = s.world.CreateObject("Item", false);
    // Text and image share one object and both change, unlike in the manager's subtree pass, where
    // an object with a text keeps its image. The replacements come from the item's own fields, not
    // from the table; only the font is the manager's.
    auto* text = o->AddComponent<engine::Text>();
    text->text = "Shop";
    auto* image = o->AddComponent<engine::Image>();
    image->sprite = "ShopEn";
    auto* item = o->AddComponent<ItemTransalte>();
    item->transstr = "商店";
    item->trancsprite = "ShopZh";
    o->SetActive(true);
    s.world.Frame(kFrame);
    EXPECT_EQ(text->text, changed ? "商店" : "Shop");
    EXPECT_EQ(image->sprite, changed ? "ShopZh" : "ShopEn");
    EXPECT_EQ(text->font, changed ? LanguageManager::_instance->font : "");
  }
}

TEST(LocalisedWidgets, TranslateObjectActsOnceAndTheEnableVariantOnEveryActivation) {
  Scene s(gnhw::CN);
  engine::GameObject* once = s.world.CreateObject("Once");
  engine::Text* a = s.Text(once, "A", "Restart");
  // This component sits on the parent and translates the text of a child, while the enable variant
  // below translates a text on its own object.
  once->AddComponent<TranslateObject>();
  engine::GameObject* each = s.world.CreateObject("Each");
  auto* b = each->AddComponent<engine::Text>();
  b->text = "Menu";
  each->AddComponent<TranslateObject_enable>();
  s.world.Frame(kFrame);
  EXPECT_EQ(a->text, "重新开始");
  EXPECT_EQ(b->text, "菜单");

  // Code puts English back while both are hidden; only the enable variant translates again.
  once->SetActive(false);
  each->SetActive(false);
  a->text = "Restart";
  // A different word from the first activation's "Menu", so the single "Resume" line in the log
  // can only come from the second one.
  b->text = "Resume";
  once->SetActive(true);
  each->SetActive(true);
  s.world.Frame(kFrame);
  EXPECT_EQ(a->text, "Restart");
  EXPECT_EQ(b->text, "继续");
  EXPECT_EQ(engine::GlobalLog().Count("Resume"), 1u) << "the text before translation is logged";
}

TEST(LocalisedWidgets, FileManagerCollectsEachNewTextOnceAndOnlyWhenAsked) {
  // The process id keeps runs side by side out of each other's folder. The folder is removed and
  // not made again here, so the collector has to create it before it can write.
  const fs::path dir = fs::temp_directory_path() / ("brisko-lang-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  FileManager::collectionFile = (dir / "collected.txt").string();
  FileManager::addht.clear();
  Scene s(gnhw::EN);
  engine::GameObject* root = s.world.CreateObject("Root");
  // Of these four texts one line remains: the second "PAUSE" is a repeat, and "12" and the empty
  // text both count as numeric.
  for (const char* t : {"PAUSE", "PAUSE", "12", ""}) s.Text(root, t, t);
  root->children()[1]->SetActive(false);  // inactive ones count too

  FileManager::partText(root);
  EXPECT_FALSE(fs::exists(FileManager::collectionFile)) << "printTextArrr is clear";

  // Forgetting the texts met so far keeps the pass above, which wrote nothing, from making "PAUSE"
  // look already collected.
  FileManager::addht.clear();
  LanguageManager::_instance->printTextArrr = true;
  FileManager::partText(root);
  std::ifstream in(FileManager::collectionFile);
  std::stringstream all;
  all << in.rdbuf();
  // The line has the form LanguageConfig::Parse reads, with the Chinese column left empty.
  EXPECT_EQ(all.str(), "{\"1.0\",\"\",\"PAUSE\"},\n");
  // A null root collects nothing and removes the file from the earlier pass.
  FileManager::addRootText(nullptr);
  EXPECT_FALSE(fs::exists(FileManager::collectionFile));

  // An optional leading sign, digits and at most one point are accepted, and no digit is required:
  // the empty text and "+." pass. A second point, a letter or a space makes it false.
  for (auto [value, numeric] : {std::pair{"", true},
                                {"12", true},
                                {"-1.5", true},
                                {"+.", true},
                                {"1.2.3", false},
                                {"12a", false},
                                {"1 2", false}}) {
    EXPECT_EQ(FileManager::IsNumeric(value), numeric) << value;
  }
  // An empty collectionFile makes CollectionPath fall back to its default, which the last two
  // checks need.
  FileManager::collectionFile.clear();
  FileManager::addht.clear();
  fs::remove_all(dir);
  // Without a path of its own the file goes into the user's data folder, beside the saved
  // progress.
  EXPECT_EQ(fs::path(FileManager::CollectionPath()).parent_path(),
            fs::path(engine::DefaultPrefPath("brisko")).parent_path());
  EXPECT_EQ(fs::path(FileManager::CollectionPath()).filename(), "languageconfig.txt");
}
