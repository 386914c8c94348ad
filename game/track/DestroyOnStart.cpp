/*
 * Awake asks the engine to destroy the object that carries this component.
 */
#include "game/track/DestroyOnStart.h"

#include "game/core/Require.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(DestroyOnStart, engine::Component)

void DestroyOnStart::Awake() { engine::Object::Destroy(gameObject()); }

}  // namespace brisko
