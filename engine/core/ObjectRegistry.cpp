#include "engine/core/ObjectRegistry.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Object ids are unique for the whole process, so a handle kept across worlds (a static
// instance in a test, say) can never mistake a new object for its old target.
uint64_t gNextObjectId = 1;
}  // namespace

ObjectRegistry::ObjectRegistry(World& world) : world_(world) {
  slots_.reserve(1024);
  freeSlots_.reserve(1024);
  roots_.reserve(256);
  spare_.reserve(1024);
  update_.reserve(1024);
  late_.reserve(256);
  fixed_.reserve(256);
  startQueue_.reserve(256);
  startScratch_.reserve(256);
  pendingDestroy_.reserve(64);
  delayedDestroy_.reserve(64);
  constructed_.reserve(256);
  built_.reserve(256);
  tops_.reserve(256);
}

ObjectRegistry::~ObjectRegistry() {
  for (GameObject* o : spare_) delete o;
}

// ---------------------------------------------------------------------------------------
// Making objects

GameObject* ObjectRegistry::Create(std::string_view name, bool active, GameObject* parent) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  ObjectId id{slot, gNextObjectId++};
  GameObject* o;
  if (!spare_.empty()) {
    o = spare_.back();
    spare_.pop_back();
    o->Reuse(name, id);
  } else {
    o = new GameObject(&world_, name, id);
  }
  slots_[slot] = Slot{o, id.id};
  names_.Add(*o);
  ++live_;
  ++created_;
  o->activeSelf_ = active;
  Attach(*o, parent);
  if (buildDepth_ > 0) {
    o->constructing_ = true;
    constructed_.push_back(o);
  } else {
    o->activeInHierarchy_ = active && (!parent || parent->activeInHierarchy_);
  }
  return o;
}

void ObjectRegistry::EndBuild() {
  if (--buildDepth_ > 0) return;
  // Wake each new tree from its top, in creation order, once the whole build is done so
  // that every field the builders set is in place for Awake. Hooks may build more (a
  // nested build uses the spare buffers), so this one works on buffers of its own.
  std::vector<GameObject*> built;
  built.swap(constructed_);
  constructed_.swap(built_);
  constructed_.clear();
  std::vector<ObjectId> tops;
  tops.swap(tops_);
  tops.clear();
  for (GameObject* o : built)
    if (Resolve(o->Id()) && !(o->parent_ && o->parent_->constructing_)) tops.push_back(o->Id());
  for (GameObject* o : built)
    if (Resolve(o->Id())) o->constructing_ = false;
  for (ObjectId id : tops) {
    GameObject* o = Resolve(id);
    if (!o || o->activeInHierarchy_) continue;
    if (o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_)) ActivateTree(*o);
  }
  built.clear();
  if (built_.capacity() < built.capacity()) built_.swap(built);
  tops.clear();
  if (tops_.capacity() < tops.capacity()) tops_.swap(tops);
}

void ObjectRegistry::AttachComponent(GameObject& o, std::unique_ptr<Component> c, uint32_t hooks) {
  Component* raw = c.get();
  raw->owner_ = &o;
  raw->table_ = &raw->Methods();
  raw->hooks_ = hooks;
  o.components_.push_back(std::move(c));
  // Objects being built are not active yet; they wake at the end of the build.
  if (!o.activeInHierarchy_) return;
  // A component added to a live, active object wakes at once.
  raw->awoken_ = true;
  GuardedCall(raw, "Awake", [&] { raw->Awake(); });
  if (o.activeInHierarchy_ && Resolve(o.Id())) EnableComponent(*raw);
}

void ObjectRegistry::Rename(GameObject& o, std::string_view name) {
  if (o.name_ == name) return;
  names_.Remove(o);
  o.name_ = name;
  names_.Add(o);
}

bool ObjectRegistry::Before(const GameObject& first, const GameObject& second) const {
  auto depth = [](const GameObject* o) {
    int d = 0;
    for (; o->parent_; o = o->parent_) ++d;
    return d;
  };
  const GameObject* a = &first;
  const GameObject* b = &second;
  int da = depth(a), db = depth(b);
  const bool aAbove = da < db;
  while (da > db) a = a->parent_, --da;
  while (db > da) b = b->parent_, --db;
  if (a == b) return aAbove;  // an ancestor comes before its descendants
  while (a->parent_ != b->parent_) a = a->parent_, b = b->parent_;
  const std::vector<GameObject*>& siblings = a->parent_ ? a->parent_->children_ : roots_;
  for (const GameObject* s : siblings) {
    if (s == a) return true;
    if (s == b) return false;
  }
  return false;
}

GameObject* ObjectRegistry::Find(std::string_view name) const {
  // Names are mostly unique; when several active objects share one, the first in
  // hierarchy order wins, as a walk of the world would find it.
  GameObject* best = nullptr;
  names_.ForEachNamed(name, [&](GameObject& o) {
    if (o.activeInHierarchy_ && (!best || Before(o, *best))) best = &o;
    return false;
  });
  return best;
}

// ---------------------------------------------------------------------------------------
// Hierarchy and activation

void ObjectRegistry::Attach(GameObject& child, GameObject* parent) {
  child.parent_ = parent;
  if (parent)
    parent->children_.push_back(&child);
  else
    roots_.push_back(&child);
}

void ObjectRegistry::Detach(GameObject& child) {
  auto& list = child.parent_ ? child.parent_->children_ : roots_;
  auto it = std::find(list.begin(), list.end(), &child);
  if (it != list.end()) list.erase(it);
  child.parent_ = nullptr;
}

void ObjectRegistry::SetActive(GameObject& o, bool active) {
  if (o.activeSelf_ == active) return;
  o.activeSelf_ = active;
  if (o.constructing_) return;
  bool parentActive = !o.parent_ || o.parent_->activeInHierarchy_;
  if (active && parentActive && !o.activeInHierarchy_)
    ActivateTree(o);
  else if (!active && o.activeInHierarchy_)
    DeactivateTree(o);
}

void ObjectRegistry::ActivateTree(GameObject& o) {
  o.activeInHierarchy_ = true;
  ObjectId id = o.Id();
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (!c->awoken_) {
      c->awoken_ = true;
      GuardedCall(c, "Awake", [&] { c->Awake(); });
      if (!Resolve(id)) return;
    }
    if (!o.activeInHierarchy_) return;  // a hook switched the object off again
    if (!c->enabledInWorld_) EnableComponent(*c);
    if (!Resolve(id) || !o.activeInHierarchy_) return;
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    GameObject* child = o.children_[i];
    if (child->activeSelf_ && !child->activeInHierarchy_) ActivateTree(*child);
    if (!o.activeInHierarchy_) return;
  }
}

void ObjectRegistry::DeactivateTree(GameObject& o) {
  o.activeInHierarchy_ = false;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (c->enabledInWorld_) DisableComponent(*c);
    if (o.activeInHierarchy_) return;  // a hook switched the object on again
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    GameObject* child = o.children_[i];
    if (child->activeInHierarchy_) DeactivateTree(*child);
    if (o.activeInHierarchy_) return;
  }
}

void ObjectRegistry::EnableComponent(Component& c) {
  c.enabledInWorld_ = true;
  GuardedCall(&c, "OnEnable", [&] { c.OnEnable(); });
  if (!c.enabledInWorld_) return;
  if (!c.started_) {
    if (!c.queuedForStart_) {
      c.queuedForStart_ = true;
      startQueue_.push_back(&c);
    }
  } else {
    AddToLists(c);
  }
}

void ObjectRegistry::DisableComponent(Component& c) {
  c.enabledInWorld_ = false;
  RemoveFromLists(c);
  Unqueue(c);
  // Timed calls and sequences end with their object's activity; a pooled object that is
  // reused sets its own up afresh.
  EndTimedWork(c);
  GuardedCall(&c, "OnDisable", [&] { c.OnDisable(); });
}

void ObjectRegistry::Unqueue(Component& c) {
  if (!c.queuedForStart_) return;
  c.queuedForStart_ = false;
  for (Component*& q : startQueue_)
    if (q == &c) q = nullptr;
}

void ObjectRegistry::EndTimedWork(Component& c) {
  world_.CancelCalls(c);
  world_.StopSequences(c);
}

void ObjectRegistry::AddToLists(Component& c) {
  if ((c.hooks_ & kHookUpdate) && c.updateSlot_ == kNoSlot) {
    c.updateSlot_ = static_cast<uint32_t>(update_.size());
    update_.push_back(&c);
  }
  if ((c.hooks_ & kHookLateUpdate) && c.lateSlot_ == kNoSlot) {
    c.lateSlot_ = static_cast<uint32_t>(late_.size());
    late_.push_back(&c);
  }
  if ((c.hooks_ & kHookFixedUpdate) && c.fixedSlot_ == kNoSlot) {
    c.fixedSlot_ = static_cast<uint32_t>(fixed_.size());
    fixed_.push_back(&c);
  }
}

void ObjectRegistry::RemoveFromLists(Component& c) {
  for (auto [list, slot] : {std::pair{&update_, &Component::updateSlot_}, std::pair{&late_, &Component::lateSlot_},
                            std::pair{&fixed_, &Component::fixedSlot_}}) {
    if (c.*slot == kNoSlot) continue;
    (*list)[c.*slot] = nullptr;
    c.*slot = kNoSlot;
    listsHaveHoles_ = true;
  }
}

void ObjectRegistry::CompactLists() {
  if (!listsHaveHoles_) return;
  auto compact = [](std::vector<Component*>& list, uint32_t Component::*slot) {
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[w] = list[r];
      list[w]->*slot = static_cast<uint32_t>(w);
      ++w;
    }
    list.resize(w);
  };
  compact(update_, &Component::updateSlot_);
  compact(late_, &Component::lateSlot_);
  compact(fixed_, &Component::fixedSlot_);
  listsHaveHoles_ = false;
}

// ---------------------------------------------------------------------------------------
// The per-frame passes

void ObjectRegistry::RunStarts() {
  // Starts may activate more objects; those start in this same pass.
  while (!startQueue_.empty()) {
    startScratch_.clear();
    startScratch_.swap(startQueue_);
    for (Component* c : startScratch_) {
      if (!c) continue;
      c->queuedForStart_ = false;
      if (c->started_ || !c->enabledInWorld_) continue;
      c->started_ = true;
      GuardedCall(c, "Start", [&] { c->Start(); });
      if (c->enabledInWorld_) AddToLists(*c);
    }
  }
  startScratch_.clear();
}

void ObjectRegistry::RunList(std::vector<Component*>& list, void (Component::*hook)(), const char* name) {
  // Components enabled during the pass are appended and run from the next frame; those
  // disabled leave a hole, filled at the end of the frame.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = list[i]) GuardedCall(c, name, [&] { (c->*hook)(); });
}

// ---------------------------------------------------------------------------------------
// Destruction

void ObjectRegistry::Destroy(GameObject* object) {
  if (!object || object->pendingDestroy_) return;
  object->pendingDestroy_ = true;
  pendingDestroy_.push_back(object->Id());
}

void ObjectRegistry::DestroyAt(GameObject* object, double gameTime) {
  if (object) delayedDestroy_.push_back({object->Id(), gameTime});
}

void ObjectRegistry::RunDestroys(double gameTime) {
  if (!delayedDestroy_.empty()) {
    size_t w = 0;
    for (size_t r = 0; r < delayedDestroy_.size(); ++r) {
      DelayedDestroy d = delayedDestroy_[r];
      if (d.due <= gameTime)
        Destroy(Resolve(d.id));
      else
        delayedDestroy_[w++] = d;
    }
    delayedDestroy_.resize(w);
  }
  for (size_t i = 0; i < pendingDestroy_.size(); ++i)
    if (GameObject* o = Resolve(pendingDestroy_[i])) DestroyNow(*o);
  pendingDestroy_.clear();
}

void ObjectRegistry::DestroyRoots(bool keepSurvivors) {
  // Hooks may add roots meanwhile, or keep one across the load; only those there now go.
  std::vector<ObjectId> ids;
  ids.reserve(roots_.size());
  for (GameObject* r : roots_) ids.push_back(r->Id());
  for (ObjectId id : ids) {
    GameObject* r = Resolve(id);
    if (r && !(keepSurvivors && r->dontDestroyOnLoad_)) DestroyNow(*r);
  }
}

void ObjectRegistry::DestroyNow(GameObject& o) {
  ObjectId id = o.Id();
  if (o.activeInHierarchy_) DeactivateTree(o);
  if (!Resolve(id)) return;
  CallOnDestroy(o);
  if (!Resolve(id)) return;
  Detach(o);
  FreeTree(&o);
}

void ObjectRegistry::CallOnDestroy(GameObject& o) {
  o.pendingDestroy_ = true;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    EndTimedWork(*c);
    Unqueue(*c);
    if (c->awoken_) GuardedCall(c, "OnDestroy", [&] { c->OnDestroy(); });
  }
  for (size_t i = 0; i < o.children_.size(); ++i) CallOnDestroy(*o.children_[i]);
}

void ObjectRegistry::FreeTree(GameObject* o) {
  for (GameObject* child : o->children_) {
    child->parent_ = nullptr;
    FreeTree(child);
  }
  o->children_.clear();
  for (WorldSystem* s : world_.systems_) s->OnObjectFreed(*o);
  for (auto& c : o->components_) {
    // Calls made from OnDestroy of a sibling may have scheduled more work on it.
    EndTimedWork(*c);
    RemoveFromLists(*c);
  }
  slots_[o->id_.slot] = Slot{};
  freeSlots_.push_back(o->id_.slot);
  names_.Remove(*o);
  --live_;
  o->Release();
  spare_.push_back(o);
}

}  // namespace engine
