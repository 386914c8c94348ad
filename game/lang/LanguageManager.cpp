/*
 * Turns interface texts and sprites from the language the screens were authored in into the
 * display language. Awake loads the replacement sprites and may switch the authored language in
 * changeType; changeText and changeTextPart then walk a subtree, sending texts through
 * getLanguageText and swapping the sprites of images and button states. The display language is
 * asked of ADManager at each lookup, so that manager has to exist before a translation. Translate
 * and Format serve single strings outside such a walk.
 */
#include "game/lang/LanguageManager.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Button.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/lang/LanguageConfig.h"
#include "game/publisher/ADManager.h"
#include "game/publisher/HostNames.h"

namespace brisko {

ENGINE_DEFINE_METHODS(LanguageManager, engine::Component, ENGINE_OP(LanguageManager, changeText))

namespace {

void AppendNumber(std::string& s, int n) {
  // An int takes at most 11 characters, as in -2147483648, so 16 bytes are enough and the to_chars
  // error code needs no check.
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, n);
  s.append(buf, r.ptr);
}

// parent before children, inactive ones included
void Collect(engine::GameObject* o, std::vector<engine::GameObject*>& out) {
  out.push_back(o);
  for (engine::GameObject* child : o->children()) Collect(child, out);
}

}  // namespace

void LanguageManager::Awake() {
  if (!_instance) {
    _instance = this;
  } else {
    world().Destroy(gameObject());
  }
  world().DontDestroyOnLoad(gameObject());
  engine::Debug::Log("LanguageManager start");
  // changeType is static and Awake has no path that sets it back to English, so one manager with
  // isChinese switches the authored language for later managers too.
  if (isChinese) changeType = kChinese;
  ht.clear();

  int answer = 0;
  std::string error;
  // The answer is replaced at the first language query, so a host without one costs
  // nothing: a note, not an error.
  if (world().hostBridge().QueryInt(host::kGetLanguageType, answer, error))
    languagType = answer;
  else
    engine::Debug::Log("LanguageManager: no host answer to " + std::string(host::kGetLanguageType) + " (" + error +
                       "); the region decides");

  for (std::string_view folder : kSpriteFolders) {
    spriteArr = engine::LoadAllSprites(folder);
    // try_emplace leaves a name that is already present alone, which gives the earlier folder
    // precedence; plain assignment would let the later folder win.
    for (const engine::FolderSprite& s : spriteArr) ht.try_emplace(s.name, s);
  }
}

// Also stores the region in the manager's languagType, coded 1 for domestic and 0 otherwise, which
// differs from the returned 1 or 2.
int LanguageManager::getLanguageType() {
  ADManager* ads = ADManager::_instance.get();
  if (!ads) {
    static bool told = false;
    if (!told) engine::Debug::LogError("LanguageManager: no ad manager to tell the region; showing English");
    told = true;
  }
  const int type = ads && ads->isGuoNei ? 1 : 0;
  if (LanguageManager* m = _instance.get()) m->languagType = type;
  return type == 1 ? kChinese : kEnglish;
}

// Finds the text in the authored language's column and returns the same row's cell for the display
// language. With the row {"1.0","中文","English"} and changeType 2, "English" gives "中文" in the
// domestic region and itself elsewhere. The match is exact, and a text without a row comes back
// unchanged.
std::string LanguageManager::getLanguageText(std::string_view str) {
  const int lang = getLanguageType();
  const auto& table = LanguageConfig::languageArray();
  for (size_t i = 0; i < table.size(); ++i) {
    const std::string* key = LanguageConfig::Cell(i, changeType);
    if (!key || *key != str) continue;
    if (changeType == kEnglish) return table[i][lang == kChinese ? 1 : 2];
    const std::string* shown = LanguageConfig::Cell(i, lang);
    return shown ? *shown : std::string(str);
  }
  return std::string(str);
}

// A translated text must be drawable: every glyph in the font, and inside its box at the
// smallest size it may shrink to.
bool LanguageManager::CheckDrawable(const engine::Text& text) {
  engine::GlyphAtlas& atlas = engine::GlyphAtlasFor(text.font);
  // An atlas that is not ready cannot show that a glyph is missing, so the text passes unchecked.
  if (!atlas.Ready()) return true;
  const int bucket = engine::GlyphAtlas::SizeBucket(static_cast<float>(text.fontSize));
  // A missing character is drawn as the replacement glyph.
  const engine::GlyphAtlas::Glyph* replacement = atlas.Get(engine::kReplacementCharacter, bucket);
  const uint32_t standIn = replacement ? replacement->index : 0;
  for (size_t pos = 0; pos < text.text.size();) {
    const char32_t cp = engine::DecodeUtf8(text.text, pos);
    if (cp == '\n' || cp == ' ') continue;
    const engine::GlyphAtlas::Glyph* g = atlas.Get(cp, bucket);
    // The replacement character is exempt from the standIn comparison, since a text that really
    // contains it would otherwise be reported as lacking a glyph.
    if (!g || g->index == 0 || (cp != engine::kReplacementCharacter && g->index == standIn)) {
      engine::Debug::LogError("LanguageManager: the font has no glyph for a character of \"" + text.text + "\"");
      return false;
    }
  }
  const auto* rect = text.GetComponent<engine::RectTransform>();
  if (!rect) return true;
  // With minFontSize 10 and fontSize 24, a best-fit text is measured at 10 and any other at 24.
  const float size = static_cast<float>(text.bestFit ? std::min(text.minFontSize, text.fontSize) : text.fontSize);
  const engine::Vec2 need = engine::MeasureText(atlas, text.text, size, text.lineSpacing);
  const engine::Vec2 box = rect->rectSize();
  // Half a unit of overshoot is accepted: a text 100.4 wide passes in a box 100 wide, one 100.6
  // wide does not.
  if (need.x <= box.x + 0.5f && need.y <= box.y + 0.5f) return true;
  engine::Debug::LogError(engine::Who(text.gameObject()) + ": the text \"" + text.text + "\" overflows its box");
  return false;
}

std::string LanguageManager::Translate(std::string_view english) {
  // Tested here because getLanguageType logs an error when ADManager is missing; text written that
  // early comes back in English without one.
  if (!_instance || !ADManager::_instance) return std::string(english);
  return getLanguageText(english);
}

std::string LanguageManager::Format(std::string_view pattern, long long number) {
  std::string shown = Translate(pattern);
  // Replaces the first placeholder: "Level {0}" with 12 gives "Level 12". A pattern without one is
  // returned as translated.
  if (size_t at = shown.find("{0}"); at != std::string::npos) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, number);
    shown.replace(at, 3, buf, static_cast<size_t>(r.ptr - buf));
  }
  return shown;
}

void LanguageManager::changeText() {
  engine::GameObject* canvas = world().Find("Canvas");
  if (!canvas) {
    engine::Debug::LogError(engine::Who(this) + ": no \"Canvas\" to translate");
    return;
  }
  changeTextPart(canvas);
}

void LanguageManager::changeTextPart(engine::GameObject* gopart) {
  const int authored = changeType == kEnglish ? kEnglish : kChinese;
  const int display = getLanguageType();
  // The logged pair is display+authored: 1+2 means Chinese shown on screens authored in English.
  std::string line;
  AppendNumber(line, display);
  line += '+';
  AppendNumber(line, authored);
  engine::Debug::Log(line);
  // Reset before the early return, so a call with nothing to translate reports 0 and not the
  // previous walk's count.
  lastChanged_ = 0;
  if (display == authored || !gopart) return;

  collected_.clear();
  Collect(gopart, collected_);
  // The order of the tests matters when an object has several components: a Text comes before an
  // Image, and a Button is tried when there is neither.
  for (engine::GameObject* o : collected_) {
    if (auto* text = o->GetComponent<engine::Text>()) {
      // The font is set even if the string stays the same, and before CheckDrawable, which looks
      // glyphs up in the text's current font.
      text->font = font;
      std::string translated = getLanguageText(text->text);
      if (translated != text->text) {
        text->text = std::move(translated);
        ++lastChanged_;
      }
      CheckDrawable(*text);
    } else if (auto* image = o->GetComponent<engine::Image>()) {
      changeEnglishImage(image);
    } else {
      TranslateButton(*o);
    }
  }
  collected_.clear();
}

void LanguageManager::TranslateButton(engine::GameObject& o) {
  auto* button = o.GetComponent<engine::Button>();
  // Sprite swap is the button's transition when it names its state sprites.
  if (!button || button->normalSprite.empty()) return;
  std::string states[] = {button->highlightedSprite, button->pressedSprite, button->disabledSprite};
  for (std::string& state : states) {
    if (state.empty()) continue;
    const engine::Sprite* english = engine::FindSprite(state);
    if (!english) continue;
    // Button states are looked up by name and size: a sprite named btn, 120 by 48, becomes
    // btn_120_48. A state with no such entry keeps its present sprite.
    std::string key = english->name;
    key += '_';
    AppendNumber(key, english->width);
    key += '_';
    AppendNumber(key, english->height);
    if (auto it = ht.find(key); it != ht.end()) state = it->second.key;
  }
  button->SetSprites(button->normalSprite, states[0], states[1], states[2]);
}

void LanguageManager::changeEnglishImage(engine::Image* img) {
  if (!img || img->sprite.empty()) return;
  for (const engine::FolderSprite& s : spriteArr)
    if (s.name == img->sprite) {
      // The sprite is matched by the folder entry's name but assigned its key.
      img->sprite = s.key;
      return;
    }
}

}  // namespace brisko
