/*
 * Keeps a material's named vectors in a list searched from the front; setting a known name
 * overwrites its value, so a name is stored once.
 */
#include "engine/render/Material.h"

namespace engine {

void Material::SetVector(std::string_view name, Vec4 value) {
  for (auto& [key, v] : vectors_)
    if (key == name) {
      v = value;
      return;
    }
  vectors_.emplace_back(std::string(name), value);
}

Vec4 Material::GetVector(std::string_view name) const {
  for (const auto& [key, v] : vectors_)
    if (key == name) return v;
  // An absent name reads as a default Vec4; only HasVector tells that from a stored equal value.
  return {};
}

bool Material::HasVector(std::string_view name) const {
  for (const auto& entry : vectors_)
    if (entry.first == name) return true;
  return false;
}

MaterialRef MakeMaterial(Color color, ProceduralTexture texture) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->texture = texture;
  return m;
}

}  // namespace engine
