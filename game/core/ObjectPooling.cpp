#include "game/core/ObjectPooling.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace brisko {

ENGINE_DEFINE_NO_METHODS(ObjectPooling, engine::Component)

void ObjectPooling::Awake() {
  objectArrayList.clear();
  objectArrayList.reserve(64);
}

engine::GameObject* ObjectPooling::GetObject() {
  if (objectToPool != sparesFrom_) DropSpares();
  if (objectArrayList.empty() && reserve > 0 && objectToPool) Reserve();
  for (size_t i = 0; i < objectArrayList.size(); ++i) {
    engine::GameObject* o = objectArrayList[i].get();
    if (!o || o->activeSelf()) continue;
    if (i >= firstSpare_) firstSpare_ = i + 1;
    return o;
  }
  if (!objectToPool) {
    engine::Debug::LogError("ObjectPooling on '" + gameObject()->name() + "' has no template to copy");
    return nullptr;
  }
  const size_t first = objectArrayList.size();
  Grow();
  if (first >= objectArrayList.size()) return nullptr;
  firstSpare_ = first + 1;
  return objectArrayList[first].get();
}

void ObjectPooling::Grow() {
  const size_t batch = std::max(kMinimumGrowth, objectArrayList.size() / 4);
  objectArrayList.reserve(objectArrayList.size() + batch);
  sparesFrom_ = objectToPool;
  for (size_t i = 0; i < batch; ++i) {
    engine::GameObject* copy = world().Instantiate(*objectToPool, {0, 0, 0}, engine::Quat::Identity(), gameObject());
    // The spare copies wait switched off, like objects handed back.
    if (i > 0 && copy->activeSelf()) copy->SetActive(false);
    objectArrayList.emplace_back(copy);
  }
}

void ObjectPooling::Reserve() {
  objectArrayList.reserve(reserve);
  sparesFrom_ = objectToPool;
  firstSpare_ = 0;
  while (objectArrayList.size() < reserve) {
    engine::GameObject* copy = world().Instantiate(*objectToPool, {0, 0, 0}, engine::Quat::Identity(), gameObject());
    if (copy->activeSelf()) copy->SetActive(false);
    objectArrayList.emplace_back(copy);
  }
}

void ObjectPooling::DropSpares() {
  for (size_t i = firstSpare_; i < objectArrayList.size(); ++i)
    if (engine::GameObject* o = objectArrayList[i].get()) engine::Object::Destroy(o);
  if (firstSpare_ < objectArrayList.size()) objectArrayList.resize(firstSpare_);
  sparesFrom_ = objectToPool;
}

}  // namespace brisko
