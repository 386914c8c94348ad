/*
 * Hides the button's object at start unless the ad manager's flags allow it, and passes a click on
 * to the manager.
 */
#include "game/publisher/MoreScript.h"

#include "engine/core/GameObject.h"
#include "game/core/Require.h"
#include "game/publisher/ADManager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(MoreScript, engine::Component, ENGINE_OP(MoreScript, clickMore))

void MoreScript::Start() {
  // Without a manager the flags can't be read, so the button stays visible and clickMore refuses
  // the press in the same way.
  if (!Require(*this, ADManager::_instance, "ad manager")) return;
  const ADManager& ads = *ADManager::_instance;
  // The flags are read just this once, so they must be set before Start runs; a later change does
  // not bring the button back.
  if (!ads.isGuoNei || !ads.hasMore || ads.isApplication) gameObject()->SetActive(false);
}

void MoreScript::clickMore() {
  if (!Require(*this, ADManager::_instance, "ad manager")) return;
  ADManager::_instance->more();
}

}  // namespace brisko
