/*
 * Start marks the object once with DontDestroyOnLoad; nothing here undoes it.
 */
#include "game/track/DoNotDistroy.h"

#include "game/core/Require.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(DoNotDistroy, engine::Component)

void DoNotDistroy::Start() { engine::Object::DontDestroyOnLoad(gameObject()); }

}  // namespace brisko
