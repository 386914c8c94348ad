/*
 * Logs the world corners of the object's RectTransform once, one line per corner, in the order
 * GetWorldCorners returns them.
 */
#include "game/publisher/NewBehaviourScript.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Format.h"
#include "game/core/Require.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(NewBehaviourScript, engine::Component)

void NewBehaviourScript::Start() {
  const auto* rect = gameObject()->GetComponent<engine::RectTransform>();
  // An object without a RectTransform has no corners to read, so Start stops here before the
  // pointer is used.
  if (!Require(*this, rect, "rectangle")) return;
  // Bottom left, top left, top right, bottom right.
  for (const engine::Vec3& c : rect->GetWorldCorners())
    engine::Debug::Log("(" + FormatFloat(c.x) + ", " + FormatFloat(c.y) + ", " + FormatFloat(c.z) + ")");
}

}  // namespace brisko
