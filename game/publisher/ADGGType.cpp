/*
 * Each activation schedules a check kDelay seconds later, which deactivates the object if an ad
 * manager exists and its ggtype is 0.
 */
#include "game/publisher/ADGGType.h"

#include "engine/core/GameObject.h"
#include "game/publisher/ADManager.h"

namespace brisko {

ENGINE_DEFINE_METHODS(ADGGType, engine::Component, ENGINE_OP(ADGGType, HideWhenAdsOff))

void ADGGType::OnEnable() { Invoke(&ADGGType::HideWhenAdsOff, kDelay); }

void ADGGType::HideWhenAdsOff() {
  if (ADManager::_instance && ADManager::_instance->ggtype == 0) gameObject()->SetActive(false);
}

}  // namespace brisko
