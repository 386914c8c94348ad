/*
 * Publishes the scene's instance on Awake, then applies the player's stored switches.
 */
#include "game/core/SoundFxManager.h"

#include "game/core/GameSettings.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(SoundFxManager, engine::Component)

void SoundFxManager::Awake() {
  instance = this;
  GameSettings::Apply();
}

}  // namespace brisko
