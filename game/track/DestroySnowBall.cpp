/*
 * A single delayed Destroy call, made in Start, sets the object's remaining lifetime.
 */
#include "game/track/DestroySnowBall.h"

#include "game/core/Require.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(DestroySnowBall, engine::Component)

void DestroySnowBall::Start() { engine::Object::Destroy(gameObject(), 3); }

}  // namespace brisko
