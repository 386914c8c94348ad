#include "game/core/ObjectPooling.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(ObjectPooling, engine::Component)

void ObjectPooling::Awake() {
  objectArrayList.clear();
  objectArrayList.reserve(64);
}

engine::GameObject* ObjectPooling::GetObject() {
  for (const auto& ref : objectArrayList) {
    engine::GameObject* o = ref.get();
    if (o && !o->activeSelf()) return o;
  }
  if (!objectToPool) {
    engine::Debug::LogError("ObjectPooling on '" + gameObject()->name() + "' has no template to copy");
    return nullptr;
  }
  engine::GameObject* copy = world().Instantiate(*objectToPool, {0, 0, 0}, engine::Quat::Identity(), gameObject());
  objectArrayList.emplace_back(copy);
  return copy;
}

}  // namespace brisko
