/*
 * Gives interface objects a rectangle and a picture, returning the component so the caller can
 * adjust it further.
 */
#include "content/InterfacePieces.h"

namespace brisko::content {

engine::RectTransform* Place(engine::GameObject* o, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
  auto* rt = o->GetComponent<engine::RectTransform>();
  if (!rt) rt = o->AddComponent<engine::RectTransform>();
  rt->Place(anchor, position, size);
  return rt;
}

engine::Image* AddImage(engine::GameObject* o, const char* sprite, engine::Color color, bool blocksPointer) {
  auto* image = o->AddComponent<engine::Image>();
  // A null name keeps the sprite the component was created with.
  if (sprite) image->sprite = sprite;
  image->color = color;
  image->raycastTarget = blocksPointer;
  return image;
}

}  // namespace brisko::content
