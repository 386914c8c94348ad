// Decides the display language (Chinese or English, from the ad manager's region flag) and,
// when it differs from the language the screens were authored in, rewrites a subtree of the
// interface: texts through the text table with one common font, images and button-state
// sprites swapped for the Chinese versions of the "chinese/..." resource folders. One
// manager lives from its creation to the end of the app.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/SpriteFolder.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace brisko {

class LanguageManager : public engine::Behaviour {
  ENGINE_COMPONENT(LanguageManager)
 public:
  static constexpr int kChinese = 1;
  static constexpr int kEnglish = 2;
  // Loaded in this order; a name in two folders keeps the earlier folder's sprite.
  static constexpr std::string_view kSpriteFolders[] = {"chinese/Textures", "chinese/Textures/LevelIcon",
                                                        "chinese/UI 2.0", "chinese/UI 2.0/2.0"};

  static inline engine::Ref<LanguageManager> _instance;

  int languagType = 1;
  // Settings, per scene (set before the manager's object first becomes active).
  bool isChinese = false;
  std::string font;
  bool printTextArrr = false;

  std::vector<engine::FolderSprite> spriteArr;
  // The authored language: 2 English, 1 once a manager with `isChinese` was created.
  static inline int changeType = kEnglish;
  std::unordered_map<std::string, engine::FolderSprite> ht;

  void Awake() override;

  static int getLanguageType();
  static std::string getLanguageText(std::string_view str);
  void changeText();
  void changeTextPart(engine::GameObject* gopart);
  void changeEnglishImage(engine::Image* img);

  // For a text code writes after its screen was translated (a notice, a state): its
  // translation for the display language, or the text itself while no manager or no
  // region is known.
  static std::string Translate(std::string_view english);
  // A text with a number inside. The table holds the whole pattern, with "{0}" where the
  // number goes, so the Chinese row may put the number where Chinese puts it; the number
  // is filled in after the lookup.
  static std::string Format(std::string_view pattern, long long number);
  // Logs an error naming the text when the font lacks one of its characters, or naming
  // the object when the text outgrows its box at the smallest size it may shrink to.
  // False when either is logged.
  static bool CheckDrawable(const engine::Text& text);

  // How many texts the last subtree translation gave a different string (snapshot, tests).
  int lastChangedTexts() const { return lastChanged_; }

 private:
  void TranslateButton(engine::GameObject& o);
  int lastChanged_ = 0;
  std::vector<engine::GameObject*> collected_;
};

}  // namespace brisko
