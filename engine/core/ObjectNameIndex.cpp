/*
 * Chains objects by name hash through their own nameNext_ and namePrev_ links, with the bucket
 * heads in buckets_. An object must not be added twice without a Remove between.
 */
#include "engine/core/ObjectNameIndex.h"

namespace engine {

ObjectNameIndex::ObjectNameIndex() : buckets_(1024, nullptr) {}

uint64_t ObjectNameIndex::Hash(std::string_view name) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char ch : name) h = (h ^ ch) * 1099511628211ull;
  return h;
}

void ObjectNameIndex::Link(GameObject& o) {
  // The mask picks a bucket only because the size is a power of two.
  GameObject*& head = buckets_[o.nameHash_ & (buckets_.size() - 1)];
  o.namePrev_ = nullptr;
  o.nameNext_ = head;
  if (head) head->namePrev_ = &o;
  head = &o;
}

void ObjectNameIndex::Add(GameObject& o) {
  // Adding object 1025 to 1024 buckets doubles them to 2048 and relinks every object by its stored
  // hash.
  if (count_ + 1 > buckets_.size()) {
    std::vector<GameObject*> old(buckets_.size() * 2, nullptr);
    old.swap(buckets_);
    for (GameObject* head : old)
      for (GameObject* n = head; n;) {
        // Saved first, since Link overwrites nameNext_.
        GameObject* next = n->nameNext_;
        Link(*n);
        n = next;
      }
  }
  o.nameHash_ = Hash(o.name_);
  Link(o);
  ++count_;
}

void ObjectNameIndex::Remove(GameObject& o) {
  if (o.namePrev_)
    o.namePrev_->nameNext_ = o.nameNext_;
  else
    buckets_[o.nameHash_ & (buckets_.size() - 1)] = o.nameNext_;
  if (o.nameNext_) o.nameNext_->namePrev_ = o.namePrev_;
  o.nameNext_ = o.namePrev_ = nullptr;
  --count_;
}

}  // namespace engine
