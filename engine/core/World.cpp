#include "engine/core/World.h"

#include <algorithm>
#include <string>

#include "engine/core/PrefStore.h"

namespace engine {

namespace {
World* gCurrent = nullptr;
// Object ids are unique for the whole process, so a handle kept across worlds (a static
// instance in a test, say) can never mistake a new object for its old target.
uint64_t gNextObjectId = 1;

}  // namespace

// ---------------------------------------------------------------------------------------
// Handles

namespace detail {
ObjectId IdOf(const GameObject* object) { return object->Id(); }
ObjectId IdOf(const Component* component) { return component->gameObject()->Id(); }
bool IsAlive(ObjectId id) { return gCurrent && gCurrent->Resolve(id) != nullptr; }
void ThrowMissing(const char* what) { throw MissingReference(what); }
}  // namespace detail

// ---------------------------------------------------------------------------------------
// Construction

World::World() : World(Options{}) {}

World::World(Options options) : random_(options.seed) {
  if (options.prefs) {
    prefs_ = options.prefs;
  } else {
    ownPrefs_ = std::make_unique<MemoryPrefStore>();
    prefs_ = ownPrefs_.get();
  }
  update_.reserve(1024);
  late_.reserve(256);
  fixed_.reserve(256);
  startQueue_.reserve(256);
  startScratch_.reserve(256);
  calls_.reserve(256);
  heap_.reserve(256);
  dueScratch_.reserve(256);
  seqs_.reserve(64);
  pendingDestroy_.reserve(64);
  delayedDestroy_.reserve(64);
  constructed_.reserve(256);
  previous_ = gCurrent;
  gCurrent = this;
}

World::~World() {
  // Tear down as a scene change would, without waking anything new.
  pendingScene_ = -1;
  std::vector<GameObject*> roots = roots_;
  for (GameObject* r : roots)
    if (Resolve(r->Id())) DestroyNow(*r);
  for (SeqRecord& s : seqs_)
    if (s.handle) s.handle.destroy();
  seqs_.clear();
  gCurrent = previous_;
}

World* World::Current() { return gCurrent; }

void World::SetPrefs(PrefStore* prefs) {
  if (prefs) {
    prefs_ = prefs;
  } else {
    if (!ownPrefs_) ownPrefs_ = std::make_unique<MemoryPrefStore>();
    prefs_ = ownPrefs_.get();
  }
}

void World::RemoveSystem(WorldSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void World::ReportException(Component* c, const char* what, const char* message) {
  std::string line = "exception in ";
  if (c) {
    line += std::string(c->TypeName());
    if (c->gameObject()) line += " on '" + c->gameObject()->name() + "'";
  } else {
    line += "engine";
  }
  line += " (";
  line += what;
  line += "): ";
  line += message;
  Debug::LogError(line);
}

// ---------------------------------------------------------------------------------------
// Objects

GameObject* World::NewObject(std::string_view name, bool active, GameObject* parent) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  ObjectId id{slot, gNextObjectId++};
  auto* o = new GameObject(this, name, id);
  slots_[slot] = Slot{o, id.id};
  ++liveObjects_;
  ++objectsCreated_;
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

GameObject* World::CreateObject(std::string_view name, bool active, GameObject* parent) {
  return NewObject(name, active, parent);
}

void World::Attach(GameObject& child, GameObject* parent) {
  child.parent_ = parent;
  if (parent)
    parent->children_.push_back(&child);
  else
    roots_.push_back(&child);
}

void World::Detach(GameObject& child) {
  auto& list = child.parent_ ? child.parent_->children_ : roots_;
  auto it = std::find(list.begin(), list.end(), &child);
  if (it != list.end()) list.erase(it);
  child.parent_ = nullptr;
}

void World::BeginBuild() { ++buildDepth_; }

void World::EndBuild() {
  if (--buildDepth_ > 0) return;
  // Wake each new tree from its top, in creation order, once the whole build is done so
  // that every field the builders set is in place for Awake.
  // Swap with a buffer that keeps its capacity, so the next build does not start empty.
  std::vector<GameObject*> built;
  built.swap(constructed_);
  constructed_.swap(spareConstructed_);
  constructed_.clear();
  std::vector<ObjectId> tops;
  tops.reserve(built.size());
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
  if (spareConstructed_.capacity() < built.capacity()) spareConstructed_.swap(built);
}

GameObject* World::Instantiate(const Template& tmpl, Vec3 position, Quat rotation, GameObject* parent) {
  BeginBuild();
  GameObject* root = NewObject(tmpl.name, tmpl.active, parent);
  root->transform_.SetPosition(position);
  root->transform_.SetRotation(rotation);
  if (tmpl.build) {
    try {
      tmpl.build(*root);
    } catch (const std::exception& e) {
      Debug::LogError("exception while building '" + tmpl.name + "': " + e.what());
    }
  }
  EndBuild();
  return Resolve(root->Id());
}

void World::Destroy(GameObject* object) {
  if (!object || object->pendingDestroy_) return;
  object->pendingDestroy_ = true;
  pendingDestroy_.push_back(object->Id());
}

void World::Destroy(GameObject* object, float delay) {
  if (!object) return;
  if (delay <= 0) {
    Destroy(object);
    return;
  }
  delayedDestroy_.push_back({object->Id(), time_.time + delay});
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  root->dontDestroyOnLoad_ = true;
}

GameObject* World::Find(std::string_view name) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (!found && o.activeInHierarchy_ && o.name_ == name) found = &o;
  });
  return found;
}

Component* World::FindComponentByTypeName(std::string_view className) const {
  Component* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (found || !o.activeInHierarchy_) return;
    for (const auto& c : o.components_)
      if (c->enabledInWorld_ && c->Methods().IsA(className)) {
        found = c.get();
        return;
      }
  });
  return found;
}

// ---------------------------------------------------------------------------------------
// Components and activation

void World::AttachComponent(GameObject& o, std::unique_ptr<Component> c, uint32_t hooks) {
  Component* raw = c.get();
  raw->owner_ = &o;
  raw->hooks_ = hooks;
  raw->order_ = ++componentOrder_;
  o.components_.push_back(std::move(c));
  if (buildDepth_ > 0 || !o.activeInHierarchy_) return;
  // A component added to a live, active object wakes at once.
  raw->awoken_ = true;
  Guard(raw, "Awake", [&] { raw->Awake(); });
  if (o.activeInHierarchy_ && Resolve(o.Id())) EnableComponent(*raw);
}

void World::SetActive(GameObject& o, bool active) {
  if (o.activeSelf_ == active) return;
  o.activeSelf_ = active;
  if (o.constructing_) return;
  bool parentActive = !o.parent_ || o.parent_->activeInHierarchy_;
  if (active && parentActive && !o.activeInHierarchy_)
    ActivateTree(o);
  else if (!active && o.activeInHierarchy_)
    DeactivateTree(o);
}

void World::ActivateTree(GameObject& o) {
  o.activeInHierarchy_ = true;
  ObjectId id = o.Id();
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (!c->awoken_) {
      c->awoken_ = true;
      Guard(c, "Awake", [&] { c->Awake(); });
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

void World::DeactivateTree(GameObject& o) {
  o.activeInHierarchy_ = false;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (c->enabledInWorld_) DisableComponent(*c);
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    GameObject* child = o.children_[i];
    if (child->activeInHierarchy_) DeactivateTree(*child);
  }
}

void World::EnableComponent(Component& c) {
  c.enabledInWorld_ = true;
  Guard(&c, "OnEnable", [&] { c.OnEnable(); });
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

void World::DisableComponent(Component& c) {
  c.enabledInWorld_ = false;
  RemoveFromLists(c);
  if (c.queuedForStart_) {
    c.queuedForStart_ = false;
    for (Component*& q : startQueue_)
      if (q == &c) q = nullptr;
  }
  // Timed calls and sequences end with their object's activity; a pooled object that is
  // reused sets its own up afresh.
  CancelCalls(c);
  StopSequences(c);
  Guard(&c, "OnDisable", [&] { c.OnDisable(); });
}

void World::AddToLists(Component& c) {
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

void World::RemoveFromLists(Component& c) {
  if (c.updateSlot_ != kNoSlot) {
    update_[c.updateSlot_] = nullptr;
    c.updateSlot_ = kNoSlot;
    listsHaveHoles_ = true;
  }
  if (c.lateSlot_ != kNoSlot) {
    late_[c.lateSlot_] = nullptr;
    c.lateSlot_ = kNoSlot;
    listsHaveHoles_ = true;
  }
  if (c.fixedSlot_ != kNoSlot) {
    fixed_[c.fixedSlot_] = nullptr;
    c.fixedSlot_ = kNoSlot;
    listsHaveHoles_ = true;
  }
}

void World::CompactLists() {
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
// Destruction

void World::DestroyNow(GameObject& o) {
  ObjectId id = o.Id();
  if (o.activeInHierarchy_) DeactivateTree(o);
  if (!Resolve(id)) return;
  CallOnDestroy(o);
  if (!Resolve(id)) return;
  Detach(o);
  FreeTree(&o);
}

void World::CallOnDestroy(GameObject& o) {
  o.pendingDestroy_ = true;
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    CancelCalls(*c);
    StopSequences(*c);
    if (c->queuedForStart_) {
      c->queuedForStart_ = false;
      for (Component*& q : startQueue_)
        if (q == c) q = nullptr;
    }
    if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
  }
  for (size_t i = 0; i < o.children_.size(); ++i) CallOnDestroy(*o.children_[i]);
}

void World::FreeTree(GameObject* o) {
  for (GameObject* child : o->children_) {
    child->parent_ = nullptr;
    FreeTree(child);
  }
  o->children_.clear();
  for (WorldSystem* s : systems_) s->OnObjectFreed(*o);
  for (auto& c : o->components_) {
    // Calls made from OnDestroy of a sibling may have scheduled more work on it.
    CancelCalls(*c);
    StopSequences(*c);
    RemoveFromLists(*c);
  }
  slots_[o->id_.slot] = Slot{};
  freeSlots_.push_back(o->id_.slot);
  --liveObjects_;
  delete o;
}

// ---------------------------------------------------------------------------------------
// Scenes

std::string_view World::activeSceneName() const {
  if (activeScene_ < 0 || activeScene_ >= static_cast<int>(scenes_.size())) return {};
  return scenes_[activeScene_].name;
}

int World::SceneIndexOf(std::string_view name) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) {
    Debug::LogError("LoadScene: no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  pendingScene_ = buildIndex;
  return true;
}

bool World::LoadScene(std::string_view name) {
  int index = SceneIndexOf(name);
  if (index < 0) {
    Debug::LogError("LoadScene: no scene named '" + std::string(name) + "'");
    return false;
  }
  pendingScene_ = index;
  return true;
}

bool World::LoadSceneImmediately(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) {
    Debug::LogError("LoadScene: no scene with build index " + std::to_string(buildIndex));
    return false;
  }
  std::vector<GameObject*> roots = roots_;
  for (GameObject* r : roots) {
    if (!Resolve(r->Id()) || r->dontDestroyOnLoad_) continue;
    DestroyNow(*r);
  }
  activeScene_ = buildIndex;
  BeginBuild();
  Guard(nullptr, "scene build", [&] {
    if (scenes_[buildIndex].build) scenes_[buildIndex].build(*this);
  });
  EndBuild();
  return true;
}

// ---------------------------------------------------------------------------------------
// The frame, in one place

void World::Frame(float realDeltaTime) {
  // 1. Platform events: the caller has put this frame's input in input(); queued events
  //    and host messages are delivered now.
  Step("events");
  ++time_.frameCount;
  if (!events_.empty()) {
    eventScratch_.clear();
    eventScratch_.swap(events_);
    for (auto& e : eventScratch_) Guard(nullptr, "event", e);
    eventScratch_.clear();
  }
  for (InputPass pass : {InputPass::Interface, InputPass::WorldPresses, InputPass::Other}) {
    // By index: a button's handler may make a system (its first collider, say).
    for (size_t i = 0; i < systems_.size(); ++i)
      if (systems_[i]->inputPass() == pass) systems_[i]->BeforeFrame(*this);
  }

  // 2. Time.
  Step("time");
  float real = realDeltaTime;
  if (!(real > 0)) real = 0;
  if (real > TimeState::kMaximumDeltaTime) real = TimeState::kMaximumDeltaTime;
  time_.unscaledDeltaTime = real;
  time_.deltaTime = real * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += real;

  // 3. Start of components that became active since the last frame.
  Step("start");
  RunStarts();

  // 4. Physics steps due.
  Step("fixed");
  RunFixedSteps();

  // 5. Update.
  Step("update");
  RunList(update_, &Component::Update, "Update");

  // 6. Trigger contacts of this frame's movement.
  Step("contacts");
  for (WorldSystem* s : systems_) s->AfterUpdate(*this);

  // 7. Delayed calls and sequence steps that are due.
  Step("timers");
  RunTimedCalls();
  RunSequences();

  // 8. LateUpdate.
  Step("late");
  RunList(late_, &Component::LateUpdate, "LateUpdate");

  // 9. Render.
  Step("render");
  for (WorldSystem* s : systems_) s->Render(*this);

  // 10. End of frame: destroys, then a pending scene load.
  Step("end");
  EndOfFrame();
}

void World::RunStarts() {
  // Starts may activate more objects; those start in this same pass.
  while (!startQueue_.empty()) {
    startScratch_.clear();
    startScratch_.swap(startQueue_);
    for (Component* c : startScratch_) {
      if (!c) continue;
      c->queuedForStart_ = false;
      if (c->started_ || !c->enabledInWorld_) continue;
      c->started_ = true;
      Guard(c, "Start", [&] { c->Start(); });
      if (c->enabledInWorld_) AddToLists(*c);
    }
  }
  startScratch_.clear();
}

void World::RunFixedSteps() {
  time_.fixedAccumulator += time_.deltaTime;
  int steps = 0;
  float saved = time_.deltaTime;
  while (time_.fixedAccumulator + 1e-9 >= TimeState::kFixedDeltaTime) {
    time_.fixedAccumulator -= TimeState::kFixedDeltaTime;
    if (++steps > 8) {  // a long stall: drop the backlog rather than spiral
      time_.fixedAccumulator = 0;
      break;
    }
    time_.inFixedStep = true;
    time_.deltaTime = TimeState::kFixedDeltaTime;
    RunList(fixed_, &Component::FixedUpdate, "FixedUpdate");
    time_.inFixedStep = false;
    time_.deltaTime = saved;
  }
}

void World::RunList(std::vector<Component*>& list, void (Component::*hook)(), const char* name) {
  // Components enabled during the pass are appended and run from the next frame.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c) continue;
    try {
      (c->*hook)();
    } catch (const std::exception& e) {
      ReportException(c, name, e.what());
    } catch (...) {
      ReportException(c, name, "unknown exception");
    }
  }
}

void World::EndOfFrame() {
  if (!delayedDestroy_.empty()) {
    size_t w = 0;
    for (size_t r = 0; r < delayedDestroy_.size(); ++r) {
      DelayedDestroy d = delayedDestroy_[r];
      if (d.due <= time_.time) {
        Destroy(Resolve(d.id));
      } else {
        delayedDestroy_[w++] = d;
      }
    }
    delayedDestroy_.resize(w);
  }
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
    if (GameObject* o = Resolve(pendingDestroy_[i])) DestroyNow(*o);
  }
  pendingDestroy_.clear();
  CompactLists();
  if (pendingScene_ >= 0) {
    int index = pendingScene_;
    pendingScene_ = -1;
    LoadSceneImmediately(index);
    CompactLists();
  }
}

// ---------------------------------------------------------------------------------------
// Events and messages

void World::QueueEvent(std::function<void()> event) { events_.push_back(std::move(event)); }

void World::PostApplicationFocus(bool hasFocus) {
  QueueEvent([this, hasFocus] {
    std::vector<Ref<Component>> targets;
    ForEachObject([&](GameObject& o) {
      if (!o.activeInHierarchy_) return;
      for (const auto& c : o.components_)
        if (c->enabledInWorld_) targets.emplace_back(c.get());
    });
    for (const Ref<Component>& r : targets)
      if (Component* c = r.get()) Guard(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); });
  });
}

void World::PostMessage(std::string target, std::string method, std::optional<std::string> text) {
  QueueEvent([this, target = std::move(target), method = std::move(method), text = std::move(text)] {
    DeliverMessage(target, method, text);
  });
}

bool World::DeliverMessage(std::string_view target, std::string_view method, const std::optional<std::string>& text) {
  if (!target.empty() && target.front() == '@') {
    Component* c = FindComponentByTypeName(target.substr(1));
    if (!c) {
      Debug::LogError("message " + std::string(method) + ": no active component of class '" +
                      std::string(target.substr(1)) + "'");
      return false;
    }
    return text ? c->CallByName(method, *text) : c->CallByName(method);
  }
  GameObject* o = Find(target);
  if (!o) {
    Debug::LogError("message " + std::string(method) + ": no active object named '" + std::string(target) + "'");
    return false;
  }
  if (text)
    o->SendMessage(method, *text);
  else
    o->SendMessage(method);
  return true;
}

// ---------------------------------------------------------------------------------------
// Timed calls

uint32_t World::AllocCall() {
  uint32_t index;
  if (!freeCalls_.empty()) {
    index = freeCalls_.back();
    freeCalls_.pop_back();
  } else {
    index = static_cast<uint32_t>(calls_.size());
    calls_.push_back({});
  }
  ++liveCalls_;
  return index;
}

void World::FreeCall(uint32_t index) {
  TimedCall& call = calls_[index];
  if (!call.live) return;
  Component* c = call.target;
  if (call.prev != kNoSlot)
    calls_[call.prev].next = call.next;
  else if (c)
    c->firstCall_ = call.next;
  if (call.next != kNoSlot) calls_[call.next].prev = call.prev;
  call.live = false;
  call.target = nullptr;
  call.next = call.prev = kNoSlot;
  ++call.gen;
  freeCalls_.push_back(index);
  --liveCalls_;
}

void World::PushHeap(uint32_t index) {
  TimedCall& call = calls_[index];
  call.seq = nextSeq_++;
  heap_.push_back({call.due, call.seq, index, call.gen});
  std::push_heap(heap_.begin(), heap_.end(), [](const HeapEntry& a, const HeapEntry& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  });
  // Cancelled calls leave stale entries behind; rebuild before they pile up.
  if (heap_.size() > 1024 && heap_.size() > 4 * liveCalls_) RebuildHeap();
}

void World::RebuildHeap() {
  size_t w = 0;
  for (size_t r = 0; r < heap_.size(); ++r) {
    const HeapEntry& e = heap_[r];
    const TimedCall& call = calls_[e.index];
    if (call.live && call.gen == e.gen) heap_[w++] = e;
  }
  heap_.resize(w);
  std::make_heap(heap_.begin(), heap_.end(), [](const HeapEntry& a, const HeapEntry& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  });
}

void World::ScheduleCall(Component& target, std::string_view method, float delay, float interval) {
  const Method* m = target.Methods().Find(method);
  if (!m) {
    Debug::LogError("Invoke: " + std::string(target.TypeName()) + " has no operation '" + std::string(method) + "'");
    return;
  }
  if (m->takesText) {
    Debug::LogError("Invoke: " + std::string(target.TypeName()) + "." + std::string(method) +
                    " needs a text argument and cannot be a timed call");
    return;
  }
  ScheduleCall(target, *m, delay, interval);
}

void World::ScheduleCall(Component& target, const Method& method, float delay, float interval) {
  uint32_t index = AllocCall();
  TimedCall& call = calls_[index];
  call.target = &target;
  call.method = &method;
  call.due = time_.time + std::max(0.0f, delay);
  call.interval = interval;
  call.live = true;
  call.prev = kNoSlot;
  call.next = target.firstCall_;
  if (call.next != kNoSlot) calls_[call.next].prev = index;
  target.firstCall_ = index;
  PushHeap(index);
}

void World::CancelCalls(Component& target, std::string_view method) {
  uint32_t i = target.firstCall_;
  while (i != kNoSlot) {
    uint32_t next = calls_[i].next;
    if (calls_[i].method->name == method) FreeCall(i);
    i = next;
  }
}

void World::CancelCalls(Component& target) {
  while (target.firstCall_ != kNoSlot) FreeCall(target.firstCall_);
}

bool World::HasCall(const Component& target, std::string_view method) const {
  for (uint32_t i = target.firstCall_; i != kNoSlot; i = calls_[i].next)
    if (calls_[i].method->name == method) return true;
  return false;
}

bool World::HasCall(const Component& target) const { return target.firstCall_ != kNoSlot; }

void World::RunTimedCalls() {
  // Take everything due before running any of it: a call scheduled by one of these is
  // first considered in the next frame.
  const double now = time_.time;
  auto cmp = [](const HeapEntry& a, const HeapEntry& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; };
  dueScratch_.clear();
  while (!heap_.empty() && heap_.front().due <= now) {
    HeapEntry top = heap_.front();
    std::pop_heap(heap_.begin(), heap_.end(), cmp);
    heap_.pop_back();
    const TimedCall& call = calls_[top.index];
    if (call.live && call.gen == top.gen) dueScratch_.push_back(top);
  }
  for (const HeapEntry& e : dueScratch_) {
    TimedCall& call = calls_[e.index];
    if (!call.live || call.gen != e.gen) continue;  // cancelled by an earlier call
    Component* target = call.target;
    const Method* m = call.method;
    if (call.interval >= 0) {
      call.due += std::max(call.interval, 1e-4f);
      PushHeap(e.index);
    } else {
      FreeCall(e.index);
    }
    Guard(target, m->name.data(), [&] { m->fn(*target, {}); });
  }
  dueScratch_.clear();
}

// ---------------------------------------------------------------------------------------
// Sequences

void World::StartSequence(Component& owner, Sequence sequence) {
  Sequence::Handle h = sequence.Release();
  if (!h) return;
  if (!owner.gameObject()->activeInHierarchy_) {
    Debug::LogError("StartCoroutine: " + std::string(owner.TypeName()) + " on '" + owner.gameObject()->name() +
                    "' is inactive; the sequence does not run");
    h.destroy();
    return;
  }
  seqs_.push_back(SeqRecord{h, &owner, WaitKind::None, 0, time_.frameCount, false, false});
  ResumeSequence(seqs_.size() - 1);
}

void World::ResumeSequence(size_t index) {
  Sequence::Handle h = seqs_[index].handle;
  Component* owner = seqs_[index].owner;
  seqs_[index].running = true;
  h.resume();
  SeqRecord& rec = seqs_[index];  // the list may have grown while it ran
  rec.running = false;
  auto& promise = h.promise();
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      ReportException(owner, "sequence", e.what());
    } catch (...) {
      ReportException(owner, "sequence", "unknown exception");
    }
    rec.cancelled = true;
  }
  if (rec.cancelled || h.done()) {
    h.destroy();
    rec.handle = {};
    rec.owner = nullptr;
    seqsHaveHoles_ = true;
    return;
  }
  rec.kind = promise.waitKind;
  rec.waitFrame = time_.frameCount;
  if (rec.kind == WaitKind::GameSeconds)
    rec.until = time_.time + promise.waitSeconds;
  else if (rec.kind == WaitKind::RealSeconds)
    rec.until = time_.unscaledTime + promise.waitSeconds;
}

void World::StopSequences(Component& owner) {
  for (SeqRecord& rec : seqs_) {
    if (rec.owner != &owner || !rec.handle) continue;
    if (rec.running) {
      rec.cancelled = true;  // destroyed once it returns control
    } else {
      rec.handle.destroy();
      rec.handle = {};
      rec.owner = nullptr;
      seqsHaveHoles_ = true;
    }
  }
}

int World::SequencesOf(const Component& owner) const {
  int n = 0;
  for (const SeqRecord& rec : seqs_)
    if (rec.owner == &owner && rec.handle && !rec.cancelled) ++n;
  return n;
}

size_t World::RunningSequences() const {
  size_t n = 0;
  for (const SeqRecord& rec : seqs_)
    if (rec.handle && !rec.cancelled) ++n;
  return n;
}

void World::RunSequences() {
  const size_t n = seqs_.size();
  for (size_t i = 0; i < n; ++i) {
    SeqRecord& rec = seqs_[i];
    if (!rec.handle || rec.cancelled || rec.running) continue;
    if (rec.waitFrame == time_.frameCount) continue;  // began waiting in this frame
    bool due = false;
    switch (rec.kind) {
      case WaitKind::None:
      case WaitKind::NextFrame: due = true; break;
      case WaitKind::GameSeconds: due = time_.time >= rec.until; break;
      case WaitKind::RealSeconds: due = time_.unscaledTime >= rec.until; break;
    }
    if (due) ResumeSequence(i);
  }
  if (seqsHaveHoles_) {
    seqs_.erase(std::remove_if(seqs_.begin(), seqs_.end(), [](const SeqRecord& r) { return !r.handle; }),
                seqs_.end());
    seqsHaveHoles_ = false;
  }
}

// ---------------------------------------------------------------------------------------
// Static helpers

namespace Object {
GameObject* Instantiate(const Template& tmpl, Vec3 position, Quat rotation, GameObject* parent) {
  return World::Current()->Instantiate(tmpl, position, rotation, parent);
}
void Destroy(GameObject* object) { World::Current()->Destroy(object); }
void Destroy(GameObject* object, float delay) { World::Current()->Destroy(object, delay); }
void DontDestroyOnLoad(GameObject* object) { World::Current()->DontDestroyOnLoad(object); }
GameObject* Find(std::string_view name) { return World::Current()->Find(name); }
}  // namespace Object

namespace SceneManager {
void LoadScene(int buildIndex) { World::Current()->LoadScene(buildIndex); }
void LoadScene(std::string_view name) { World::Current()->LoadScene(name); }
SceneInfo GetActiveScene() {
  World* w = World::Current();
  return SceneInfo{w->activeSceneIndex(), w->activeSceneName()};
}
}  // namespace SceneManager

namespace Random {
int Range(int minInclusive, int maxExclusive) { return World::Current()->random().Range(minInclusive, maxExclusive); }
float value() { return World::Current()->random().Value(); }
Vec3 insideUnitSphere() { return World::Current()->random().InsideUnitSphere(); }
}  // namespace Random

namespace Time {
float deltaTime() { return World::Current()->time().deltaTime; }
float unscaledDeltaTime() { return World::Current()->time().unscaledDeltaTime; }
float time() { return static_cast<float>(World::Current()->time().time); }
float unscaledTime() { return static_cast<float>(World::Current()->time().unscaledTime); }
float realtimeSinceStartup() { return static_cast<float>(World::Current()->time().unscaledTime); }
float timeScale() { return World::Current()->time().timeScale; }
void SetTimeScale(float scale) { World::Current()->time().timeScale = scale < 0 ? 0 : scale; }
float fixedDeltaTime() { return TimeState::kFixedDeltaTime; }
uint64_t frameCount() { return World::Current()->time().frameCount; }
}  // namespace Time

namespace Input {
bool GetMouseButtonDown(int button) { return button == 0 && World::Current()->input().pointerWentDown; }
bool GetMouseButtonUp(int button) { return button == 0 && World::Current()->input().pointerCameUp; }
bool GetMouseButton(int button) { return button == 0 && World::Current()->input().pointerHeld; }
Vec2 mousePosition() { return World::Current()->input().pointerPosition; }
bool GetKeyDown(Key key) { return World::Current()->input().keysDown.test(static_cast<size_t>(key)); }
}  // namespace Input

}  // namespace engine
