// Scene objects by exact name, for World::Find: a hash table whose chains run through the
// objects themselves, so naming, renaming and freeing objects does not touch the heap
// (the table grows, by doubling, only when the world holds more objects than ever).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class ObjectNameIndex {
 public:
  ObjectNameIndex();

  void Add(GameObject& o);
  void Remove(GameObject& o);
  // Calls `f(GameObject&)` for each object named exactly `name`, in no particular order,
  // until `f` returns true.
  template <typename F>
  void ForEachNamed(std::string_view name, F&& f) const {
    const uint64_t h = Hash(name);
    for (GameObject* o = buckets_[h & (buckets_.size() - 1)]; o; o = o->nameNext_)
      if (o->nameHash_ == h && o->name_ == name && f(*o)) return;
  }

  static uint64_t Hash(std::string_view name);

 private:
  void Link(GameObject& o);

  std::vector<GameObject*> buckets_;  // a power of two in size
  size_t count_ = 0;
};

}  // namespace engine
