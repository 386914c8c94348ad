#include "content/LanguageManagerObject.h"

#include <string>

#include "content/LanguageTable.h"
#include "engine/core/World.h"
#include "engine/ui/GlyphAtlas.h"
#include "game/lang/LanguageConfig.h"
#include "game/lang/LanguageManager.h"

namespace brisko::content {

void PlaceLanguageManager(engine::World& world) {
  LanguageConfig::SetSource(LanguageTableText());
  // Made inactive so that the settings are in place when the manager wakes.
  engine::GameObject* object = world.CreateObject("LanguageManager", false);
  auto* manager = object->AddComponent<LanguageManager>();
  manager->isChinese = false;
  // The game's one face holds Latin and Chinese, so a translated text keeps its look.
  manager->font = std::string(engine::DefaultFontPath());
  object->SetActive(true);
}

}  // namespace brisko::content
