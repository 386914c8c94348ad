/*
 * Keeps one global list of enabled texts, which OnEnable and OnDisable maintain without duplicates
 * and in enabling order.
 */
#include "engine/ui/TextMesh.h"

#include <algorithm>

namespace engine {

ENGINE_DEFINE_NO_METHODS(TextMesh, Component)

namespace {
std::vector<TextMesh*> gTextMeshes;
}  // namespace

// Takes the pointer off the list before the object dies; harmless when OnDisable has already run.
TextMesh::~TextMesh() { TextMesh::OnDisable(); }

void TextMesh::OnEnable() {
  if (std::find(gTextMeshes.begin(), gTextMeshes.end(), this) == gTextMeshes.end()) gTextMeshes.push_back(this);
}

void TextMesh::OnDisable() {
  auto it = std::find(gTextMeshes.begin(), gTextMeshes.end(), this);
  if (it != gTextMeshes.end()) gTextMeshes.erase(it);
}

const std::vector<TextMesh*>& TextMesh::Enabled() { return gTextMeshes; }

}  // namespace engine
