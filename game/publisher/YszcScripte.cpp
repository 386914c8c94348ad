/*
 * Start switches the whole object off when the ad manager's isGuoNei is false, and a click is
 * passed on to that same manager.
 */
#include "game/publisher/YszcScripte.h"

#include "engine/core/GameObject.h"
#include "game/core/Require.h"
#include "game/publisher/ADManager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(YszcScripte, engine::Component, ENGINE_OP(YszcScripte, clickMore))

void YszcScripte::Start() {
  // Without an ad manager the button keeps its current state.
  if (!Require(*this, ADManager::_instance, "ad manager")) return;
  if (!ADManager::_instance->isGuoNei) gameObject()->SetActive(false);
}

void YszcScripte::clickMore() {
  if (!Require(*this, ADManager::_instance, "ad manager")) return;
  ADManager::_instance->yizc();
}

}  // namespace brisko
