// The test every camera-watching marker makes: is it behind the main camera yet?
#pragma once

#include "engine/core/Component.h"

namespace brisko {

// True once `marker`'s world z is below the main camera's. With no main camera the
// marker says so once and stops watching.
bool BehindCamera(engine::Component& marker);

}  // namespace brisko
