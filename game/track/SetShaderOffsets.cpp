/*
 * Acts once, at Start, and only when the active scene has build index 1; a missing renderer,
 * material or run manager ends it early.
 */
#include "game/track/SetShaderOffsets.h"
#include "game/core/Require.h"

#include "engine/core/World.h"
#include "engine/render/RenderComponents.h"
#include "game/core/GameManager.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(SetShaderOffsets, engine::Component)

void SetShaderOffsets::Start() {
  if (engine::SceneManager::GetActiveScene().buildIndex != 1) return;
  auto* r = GetComponent<engine::MeshRenderer>();
  if (!Require(*this, r && r->sharedMaterial, "renderer with a material") ||
      !Require(*this, GameManager::instance, "run manager"))
    return;
  // Written to the shared material, so other renderers using it see the same value.
  r->sharedMaterial->SetVector("_QOffset", GameManager::instance->platformCurveAmount);
}

}  // namespace brisko
