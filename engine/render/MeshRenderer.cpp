/*
 * Keeps the shared list of enabled renderers; each one remembers its index there, so joining and
 * leaving need no search.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/EnabledLists.h"

namespace engine {

ENGINE_DEFINE_NO_METHODS(MeshRenderer, Component)

void MeshRenderer::OnEnable() {
  if (enabledSlot_ != UINT32_MAX) return;
  std::vector<MeshRenderer*>& list = enabled::Renderers();
  enabledSlot_ = static_cast<uint32_t>(list.size());
  list.push_back(this);
}

void MeshRenderer::OnDisable() {
  if (enabledSlot_ == UINT32_MAX) return;
  std::vector<MeshRenderer*>& list = enabled::Renderers();
  // The last entry fills the hole: with five listed, disabling slot 1 moves the renderer from slot
  // 4 to 1. Clearing the own slot last also covers a renderer that is itself the last.
  MeshRenderer* last = list.back();
  list[enabledSlot_] = last;
  last->enabledSlot_ = enabledSlot_;
  list.pop_back();
  enabledSlot_ = UINT32_MAX;
}

const std::vector<MeshRenderer*>& MeshRenderer::Enabled() { return enabled::Renderers(); }

MeshRenderer::~MeshRenderer() { MeshRenderer::OnDisable(); }

}  // namespace engine
