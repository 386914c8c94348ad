/*
 * Hands its own object to the language manager once in Start, and does nothing when there is no
 * manager.
 */
#include "game/lang/TranslateObject.h"

#include "game/lang/LanguageManager.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(TranslateObject, engine::Component)

void TranslateObject::Start() {
  if (LanguageManager* manager = LanguageManager::_instance.get()) manager->changeTextPart(gameObject());
}

}  // namespace brisko
