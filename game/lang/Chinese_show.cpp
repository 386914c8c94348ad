/*
 * Switches the object on or off by comparing the display language with the one chosen in
 * chinaShow.
 */
#include "game/lang/Chinese_show.h"

#include "engine/core/GameObject.h"
#include "game/lang/LanguageManager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(Chinese_show, engine::Component, ENGINE_OP(Chinese_show, showorhide))

void Chinese_show::showorhide() {
  const bool chinese = LanguageManager::getLanguageType() == LanguageManager::kChinese;
  // In English, chinese_show gives off and english_show gives on.
  gameObject()->SetActive(chinaShow == showType::chinese_show ? chinese : !chinese);
}

}  // namespace brisko
