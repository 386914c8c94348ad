/*
 * Start, which runs once per component, schedules HideCover through Invoke, so enabling the object
 * again starts no new countdown.
 */
#include "game/publisher/loadingEnable.h"

#include "engine/core/GameObject.h"

namespace brisko {

ENGINE_DEFINE_METHODS(loadingEnable, engine::Component, ENGINE_OP(loadingEnable, HideCover))

void loadingEnable::Start() { Invoke(&loadingEnable::HideCover, kCoverSeconds); }

void loadingEnable::HideCover() { gameObject()->SetActive(false); }

}  // namespace brisko
