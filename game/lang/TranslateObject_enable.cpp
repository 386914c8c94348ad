/*
 * On every activation, logs the object's own text before translation, then hands the object to the
 * language manager; a missing text or manager skips only its own step.
 */
#include "game/lang/TranslateObject_enable.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/lang/LanguageManager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(TranslateObject_enable, engine::Component, ENGINE_OP(TranslateObject_enable, changetext))

void TranslateObject_enable::changetext() {
  if (auto* text = GetComponent<engine::Text>()) engine::Debug::Log(text->text);
  if (LanguageManager* manager = LanguageManager::_instance.get()) manager->changeTextPart(gameObject());
}

}  // namespace brisko
