/*
 * Replaces the object's text and picture once, at Start, with the strings stored on it, without
 * using the text table.
 */
#include "game/lang/ItemTransalte.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/lang/LanguageManager.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(ItemTransalte, engine::Component)

void ItemTransalte::Start() {
  LanguageManager* manager = LanguageManager::_instance.get();
  if (!manager) return;
  const int display = LanguageManager::getLanguageType();
  // The screens' language is the manager's isChinese: Chinese screens change when English is
  // shown, English screens when Chinese is shown. Without a manager the object stays as authored.
  const bool differs = manager->isChinese ? display == LanguageManager::kEnglish : display == LanguageManager::kChinese;
  if (!differs) return;
  if (auto* text = GetComponent<engine::Text>()) {
    if (!manager->font.empty() && manager->font != text->font) text->font = manager->font;
    text->text = transstr;
  }
  if (auto* image = GetComponent<engine::Image>(); image && !trancsprite.empty()) image->sprite = trancsprite;
}

}  // namespace brisko
