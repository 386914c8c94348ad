/*
 * Switches its object and the loading cover on or off by display language in Start.
 */
#include "game/lang/guoneishow.h"

#include "game/lang/LanguageManager.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(guoneishow, engine::Component)

void guoneishow::Start() {
  if (LanguageManager::getLanguageType() == LanguageManager::kChinese) {
    gameObject()->SetActive(true);
    if (loading && !hasshow) {
      // The flag is static, so later instances find it set and leave their cover as it is.
      hasshow = true;
      loading->SetActive(true);
    }
  } else {
    gameObject()->SetActive(false);
    if (loading) loading->SetActive(false);
  }
}

}  // namespace brisko
