/*
 * Registers the sound holder with the engine as a component that lists no methods.
 */
#include "game/core/SoundFxManager.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(SoundFxManager, engine::Component)

}  // namespace brisko
