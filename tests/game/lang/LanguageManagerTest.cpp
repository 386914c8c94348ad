// The language manager over small interface trees: the display language from the region,
// the table lookup, the subtree translation with its font, images and button states, and
// the one manager that outlives scene loads.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/ADManagerObject.h"
#include "content/LanguageManagerObject.h"
#include "content/LanguageTable.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/RecorderHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteFolder.h"
#include "engine/ui/Text.h"
#include "game/lang/LanguageConfig.h"
#include "game/lang/LanguageManager.h"
#include "game/publisher/ADManager.h"

using namespace brisko;

namespace {

constexpr float kFrame = 0.1f;
constexpr const char* kFont = "test-font.ttf";

// The product is formed as an int before the cast, so sizes have to be non-negative and small. A 4
// by 2 sprite gets 8 identical entries, so the tests can tell sprites apart only by name and size.
engine::Sprite Pixels(std::string name, int w, int h) {
  engine::Sprite s;
  s.name = std::move(name);
  s.width = w;
  s.height = h;
  s.rgba.assign(static_cast<size_t>(w * h), 0xffffffffu);
  return s;
}

// The ad manager for a region and a language manager over the game's table.
struct Lang {
  // The order matters. The singletons and changeType are statics left over from the test before,
  // so they are cleared first, and launchRegion is set before the ad manager is placed. The
  // language manager's object is created inactive so that isChinese and font already hold the
  // test's values when it is first activated.
  explicit Lang(gnhw region, bool authoredInChinese = false) {
    ADManager::_instance.reset();
    LanguageManager::_instance.reset();
    LanguageManager::changeType = LanguageManager::kEnglish;
    ADManager::launchRegion = region;
    host.SetAnswer("getGGtype", 1);
    // The host gives the same answer, 2, in every region. A display language of 1 in a Chinese
    // region therefore cannot have come from here, which is what the first test relies on.
    host.SetAnswer("getLanguageType", 2);
    world.SetHostBridge(&host);
    // Clearing here lets a test count log lines from its own set-up onwards, without those of
    // earlier tests.
    engine::GlobalLog().Clear();
    content::PlaceADManager(world);
    // The ad manager's own canvas (its logo) is left out: these tests translate their own.
    world.Find("ADManager")->FindChild("Canvas_AD")->SetActive(false);
    LanguageConfig::SetSource(content::LanguageTableText());
    engine::GameObject* o = world.CreateObject("LanguageManager", false);
    manager = o->AddComponent<LanguageManager>();
    manager->isChinese = authoredInChinese;
    manager->font = kFont;
    o->SetActive(true);
    // One frame runs before any test body, so the manager has been through its start-up when a
    // test reads languagType or asks for a translation.
    world.Frame(kFrame);
  }
  // Members are destroyed in reverse order of declaration, so host goes before world. Detaching
  // the bridge here keeps the world from holding a pointer to a host that is already gone.
  ~Lang() {
    ADManager::launchRegion.reset();
    LanguageManager::changeType = LanguageManager::kEnglish;
    world.SetHostBridge(nullptr);
  }
  // The font is left untouched, so it stays empty until a translation sets it; tests use that to
  // see whether a text was reached at all.
  engine::Text* AddText(engine::GameObject* parent, const char* name, const char* text, bool active = true) {
    auto* t = parent->CreateChild(name, active)->AddComponent<engine::Text>();
    t->text = text;
    return t;
  }

  engine::World world;
  engine::RecorderHost host;
  LanguageManager* manager = nullptr;
};

}  // namespace

TEST(LanguageManager, TheDisplayLanguageFollowsTheRegionFlag) {
  // The two expected numbers use different scales: English is display 2 but languagType 0, while
  // both Chinese regions give 1 and 1. Only the first entry names std::tuple; the list's element
  // type is deduced from it and the bare braces after it convert to that type.
  for (auto [region, display, type] : {std::tuple{gnhw::EN, 2, 0}, {gnhw::CN, 1, 1}, {gnhw::APP, 1, 1}}) {
    Lang l(region);
    EXPECT_EQ(LanguageManager::getLanguageType(), display);
    EXPECT_EQ(l.manager->languagType, type) << "the host's answer is replaced at the query";
  }
}

// The region picks the display language and chineseAuthored says which language the texts are
// written in. When they differ, the authored language's column is searched and the other column's
// text is returned; when they agree, or no row matches, the text comes back as it was. "Top Girl"
// gives "时尚女孩" although row 49 pairs it with "顶尖女孩", so a row before 49 decides it.
TEST(LanguageManager, LookupFindsTheFirstMatchingRowAndLeavesOtherTextsAlone) {
  struct Case {
    gnhw region;
    bool chineseAuthored;
    const char* text;
    const char* shown;
  };
  for (const Case& c : {
           Case{gnhw::CN, false, "PAUSE", "暂停"},
           {gnhw::CN, false, "Pistol", "手枪"},  // row 17 before row 39
           {gnhw::CN, false, "Top Girl", "时尚女孩"},
           {gnhw::CN, false, "None", "无"},
           {gnhw::CN, false, "KillzerP", "KillzerP"},
           {gnhw::CN, false, "pause", "pause"},  // case counts
           {gnhw::CN, false, "120", "120"},
           {gnhw::CN, false, "", ""},
           {gnhw::CN, false, "Loading", "加载"},
           {gnhw::CN, false, "加载", "加载"},  // never "BG"
           {gnhw::EN, false, "PAUSE", "PAUSE"},
           {gnhw::EN, true, "简单", "Easy Room"},  // row 7 before row 8
           {gnhw::EN, true, "手枪", "Pistol"},
           {gnhw::CN, true, "简单", "简单"},
           {gnhw::EN, true, "Pistol", "Pistol"},
       }) {
    SCOPED_TRACE(c.text);
    // Region and authored language are fixed when the fixture is built, so each case gets a fresh
    // one.
    Lang l(c.region, c.chineseAuthored);
    EXPECT_EQ(LanguageManager::getLanguageText(c.text), c.shown);
  }
}

// Rows are pinned by index because order decides which of several equal keys wins. A row inserted
// above index 154 would shift the ones after it and fail here.
TEST(LanguageManager, TheTableKeepsItsRowsInPlaceAndEveryRowHasBothTexts) {
  Lang l(gnhw::CN);
  const auto& rows = LanguageConfig::languageArray();
  // This has to be an ASSERT: the loop below indexes up to row 154, and a shorter table would be
  // read past its end.
  ASSERT_GT(rows.size(), 154u);
  for (auto [row, zh, en] : {std::tuple{0, "树叶伪装", "Leaf camouflage"},
                             {7, "简单", "Easy Room"},
                             {8, "简单", "Easy Room 2"},
                             {15, "100金币", "100 Gold Coins"},
                             {17, "手枪", "Pistol"},
                             {19, "KillzerP", "KillzerP"},
                             {21, "kimuRa0", "kimuRa0"},
                             {25, "暂停", "PAUSE"},
                             {27, "击败", "KILLED"},
                             {28, "升级", "LEVEL UP"},
                             {39, "皮斯特尔", "Pistol"},
                             {47, "树叶伪装", "Leaf camouflage"},
                             {49, "顶尖女孩", "Top Girl"},
                             {108, "无", "None"},
                             {117, "无", "None"},
                             {139, "无", "None"},
                             {152, "无", "None"},
                             {154, "太阳镜", "Sun Glasses"}}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(rows[static_cast<size_t>(row)][1], zh);
    EXPECT_EQ(rows[static_cast<size_t>(row)][2], en);
  }
  // Column 0 is the constant "1.0", column 1 the Chinese text and column 2 the English one; the
  // two messages print the opposite column to identify a row whose other text is empty.
  for (const auto& r : rows) {
    EXPECT_EQ(r[0], "1.0");
    EXPECT_FALSE(r[1].empty()) << r[2];
    EXPECT_FALSE(r[2].empty()) << r[1];
    EXPECT_NE(r[1], "BG") << r[2];
  }
  // The game's own rows never repeat an English text: the first match wins, so a second
  // row with another Chinese text would never be seen.
  std::set<std::string> own;
  // Rows 0 to 154 are exempt because they do repeat: "None" stands at 108, 117, 139 and 152.
  for (size_t i = 155; i < rows.size(); ++i)
    EXPECT_TRUE(own.insert(rows[i][2]).second) << "row " << i << ": " << rows[i][2];
  EXPECT_EQ(engine::GlobalLog().ErrorCount(), 0u);
}

TEST(LanguageManager, SourceLinesThatAreNotRowsAreNamedAndSkipped) {
  std::vector<std::string> errors;
  auto rows = LanguageConfig::Parse(
      "// a comment\n\n{\"1.0\",\"暂停\",\"PAUSE\"},\n{\"1.0\",\"x\"},\n{\"1.0\",\"a\\\"b\",\"two\\nlines\"}\n"
      "{\"1.0\",\"a\",\"b\"} trailing\n",
      errors);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][1], "暂停");
  EXPECT_EQ(rows[1][1], "a\"b");
  EXPECT_EQ(rows[1][2], "two\nlines");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("line 4 ", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("line 6 ", 0), 0u) << errors[1];
}

TEST(LanguageManager, SameLanguagesOnlyWriteTheLogLine) {
  // The log line reads display language, plus sign, authored language, with 1 for Chinese and 2
  // for English. English shown from English texts is "2+2", and the next test's Chinese from
  // English is "1+2".
  for (auto [region, chinese, line] : {std::tuple{gnhw::EN, false, "2+2"}, {gnhw::CN, true, "1+1"}}) {
    Lang l(region, chinese);
    engine::GameObject* canvas = l.world.CreateObject("Canvas");
    engine::Text* t = l.AddText(canvas, "Title", chinese ? "暂停" : "PAUSE");
    l.manager->changeTextPart(canvas);
    EXPECT_EQ(engine::GlobalLog().Count(line), 1u);
    EXPECT_EQ(t->text, chinese ? "暂停" : "PAUSE");
    EXPECT_EQ(t->font, "") << "not even the font changes";
    EXPECT_EQ(l.manager->lastChangedTexts(), 0);
  }
}

TEST(LanguageManager, TranslatingASubtreeReachesInactiveChildrenAndGivesEveryTextTheFont) {
  Lang l(gnhw::CN);
  engine::GameObject* canvas = l.world.CreateObject("Canvas");
  engine::Text* pause = l.AddText(canvas, "Pause", "PAUSE");
  engine::Text* number = l.AddText(canvas, "Score", "120");
  engine::GameObject* hidden = canvas->CreateChild("Hidden", false);
  // This text is active itself but sits under an inactive parent, so it is reached only if the
  // walk also descends through inactive objects.
  engine::Text* deep = l.AddText(hidden, "Deep", "Tap to start");
  l.manager->changeText();
  EXPECT_EQ(engine::GlobalLog().Count("1+2"), 1u);
  EXPECT_EQ(pause->text, "暂停");
  EXPECT_EQ(number->text, "120");
  EXPECT_EQ(deep->text, "点击开始");
  for (engine::Text* t : {pause, number, deep}) EXPECT_EQ(t->font, kFont) << t->text;
  // "120" has no row, so it receives the font without being counted: two changes for three texts.
  // The count belongs to the latest pass alone, which is why the second pass brings it back to 0.
  EXPECT_EQ(l.manager->lastChangedTexts(), 2);

  // Again: the Chinese texts are no keys of the English column, so nothing moves.
  l.manager->changeTextPart(canvas);
  EXPECT_EQ(pause->text, "暂停");
  EXPECT_EQ(deep->text, "点击开始");
  EXPECT_EQ(l.manager->lastChangedTexts(), 0);
}

TEST(LanguageManager, ImagesAndButtonStatesTakeTheChineseSpritesOfTheFolders) {
  engine::RegisterSprite(Pixels("LangTestSign", 4, 2));
  engine::RegisterSprite(Pixels("LangTestPress", 6, 3));
  engine::RegisterSprite(Pixels("LangTestHover", 5, 5));
  engine::AddSpriteToFolder("chinese/UI 2.0/2.0", Pixels("LangTestSign", 4, 2));
  // The original LangTestPress measures 6 by 3 and its Chinese picture carries that size in its
  // name, whereas LangTestSign is stored under the plain name. Both forms have to be found.
  engine::AddSpriteToFolder("chinese/UI 2.0", Pixels("LangTestPress_6_3", 6, 3));
  // The earlier folder wins a name both hold.
  engine::AddSpriteToFolder("chinese/Textures", Pixels("LangTestPress_6_3", 7, 3));

  Lang l(gnhw::CN);
  engine::GameObject* canvas = l.world.CreateObject("Canvas");
  auto* sign = canvas->CreateChild("Sign")->AddComponent<engine::Image>();
  sign->sprite = "LangTestSign";
  auto* plain = canvas->CreateChild("Plain")->AddComponent<engine::Image>();
  plain->sprite = "LangTestHover";
  engine::GameObject* both = canvas->CreateChild("Both");
  auto* bothText = both->AddComponent<engine::Text>();
  bothText->text = "PAUSE";
  auto* bothImage = both->AddComponent<engine::Image>();
  bothImage->sprite = "LangTestSign";
  auto* button = canvas->CreateChild("Button")->AddComponent<engine::Button>();
  button->SetSprites("LangTestSign", "LangTestHover", "LangTestPress", "");

  l.manager->changeTextPart(canvas);
  EXPECT_EQ(sign->sprite, "chinese/UI 2.0/2.0/LangTestSign");
  EXPECT_EQ(plain->sprite, "LangTestHover") << "no Chinese version: unchanged";
  EXPECT_EQ(bothText->text, "暂停");
  EXPECT_EQ(bothImage->sprite, "LangTestSign") << "a text's object gets the text treatment only";
  // The normal state keeps its sprite even though a Chinese LangTestSign exists and the plain
  // image above took it. The pressed state is the one that changes; the highlighted sprite has no
  // Chinese picture and the empty disabled name stays empty.
  EXPECT_EQ(button->normalSprite, "LangTestSign");
  EXPECT_EQ(button->highlightedSprite, "LangTestHover");
  EXPECT_EQ(button->pressedSprite, "chinese/Textures/LangTestPress_6_3");
  EXPECT_EQ(button->disabledSprite, "");

  // Once swapped, a second pass finds nothing more to swap.
  l.manager->changeTextPart(canvas);
  EXPECT_EQ(sign->sprite, "chinese/UI 2.0/2.0/LangTestSign");
  EXPECT_EQ(button->pressedSprite, "chinese/Textures/LangTestPress_6_3");
}

TEST(LanguageManager, OneManagerOutlivesSceneLoadsAndALaterCopyRemovesItself) {
  Lang l(gnhw::CN);
  LanguageManager* first = l.manager;
  // Each scene places a language manager of its own, so loading one while the first manager is
  // alive produces the copy that has to give way.
  auto scene = [](engine::World& w) {
    w.CreateObject("Canvas");
    content::PlaceLanguageManager(w);
  };
  l.world.SetSceneList({{"A", scene}, {"B", scene}});
  l.world.LoadScene(1);
  // Two frames pass before anything is checked, leaving time for the load, the copy's start and
  // its removal.
  l.world.Frame(kFrame);
  l.world.Frame(kFrame);
  EXPECT_EQ(LanguageManager::_instance.get(), first);
  int managers = 0;
  l.world.ForEachObject([&](engine::GameObject& o) { managers += o.GetComponent<LanguageManager>() != nullptr; });
  EXPECT_EQ(managers, 1);
  // The copy writes its start line before it goes, so two lines are logged although one manager
  // remains.
  EXPECT_EQ(engine::GlobalLog().Count("LanguageManager start"), 2u);
}

TEST(LanguageManager, ATranslatedTextWithoutGlyphsOrRoomIsALoggedErrorNamingIt) {
  Lang l(gnhw::CN);
  // The fixture's font is just a name to compare; looking for glyphs and measuring text needs a
  // real font.
  l.manager->font = std::string(engine::DefaultFontPath());
  engine::GameObject* canvas = l.world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::Text* fits = l.AddText(canvas, "Fits", "PAUSE");
  fits->gameObject()->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {}, {300, 80});
  engine::Text* tight = l.AddText(canvas, "TightBox", "Tap to start");
  tight->gameObject()->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {}, {40, 80});
  // No row matches this character, so it stays untranslated, yet it is still checked for a glyph.
  l.AddText(canvas, "Hieroglyph", "\U00013000");
  l.manager->changeTextPart(canvas);

  std::vector<std::string> errors;
  for (const engine::LogLine& line : engine::GlobalLog().Lines())
    if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
  // "Fits" must add no error. The other two are expected in child order, the first identified by
  // its object's name and the second by the character that cannot be drawn.
  ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("TightBox"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("\U00013000"), std::string::npos) << errors[1];
}
