/*
 * Hands out copies of a template, reusing switched-off ones before making more. An object is given
 * back by switching it off; it stays in the list. `firstSpare_` splits the list: copies from there
 * on have not been handed out, so a change of template destroys them and leaves the earlier ones
 * alone.
 */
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
    // Handing out index 5 while the mark is 5 moves it to 6, which keeps that copy out of
    // DropSpares.
    if (i >= firstSpare_) firstSpare_ = i + 1;
    // Returned still switched off; turning it on is left to the caller.
    return o;
  }
  if (!objectToPool) {
    engine::Debug::LogError("ObjectPooling on '" + gameObject()->name() + "' has no template to copy");
    return nullptr;
  }
  const size_t first = objectArrayList.size();
  Grow();
  if (first >= objectArrayList.size()) return nullptr;
  // Of the new copies only the first is handed out, so the spares begin right after it.
  firstSpare_ = first + 1;
  return objectArrayList[first].get();
}

// A list of 400 grows by 100, unless the minimum is larger.
void ObjectPooling::Grow() { AddCopies(std::max(kMinimumGrowth, objectArrayList.size() / 4), true); }

void ObjectPooling::Reserve() {
  // GetObject calls this on an empty list, so every copy made here is a spare.
  firstSpare_ = 0;
  if (objectArrayList.size() < reserve) AddCopies(reserve - objectArrayList.size(), false);
}

void ObjectPooling::AddCopies(size_t count, bool keepFirst) {
  objectArrayList.reserve(objectArrayList.size() + count);
  sparesFrom_ = objectToPool;
  for (size_t i = 0; i < count; ++i) {
    engine::GameObject* copy = world().Instantiate(*objectToPool, {0, 0, 0}, engine::Quat::Identity(), gameObject());
    // The spare copies wait switched off, like objects handed back.
    if ((i > 0 || !keepFirst) && copy->activeSelf()) copy->SetActive(false);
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
