/*
 * Registers the pool manager with the engine as a component that lists no methods.
 */
#include "game/core/ObjectPoolingManager.h"

namespace brisko {
ENGINE_DEFINE_NO_METHODS(ObjectPoolingManager, engine::Component)
}
