// The scene objects of one world: their slots and generation ids, the hierarchy, the name
// index, activation and its hooks, the per-frame lists and the start queue, and
// destruction at the end of the frame. Freed objects and their vectors are kept for reuse,
// so objects that come and go in steady state do not touch the heap.
//
// The activation contract, which components' own lists (cameras, canvases, renderers...)
// rely on when they register in OnEnable and leave in OnDisable:
//  - OnEnable runs exactly once each time isActiveAndEnabled() becomes true, OnDisable
//    exactly once each time it becomes false, alternating, starting with OnEnable. This
//    holds when hooks switch objects on and off, for objects made or destroyed during a
//    pass, on scene loads and when the world ends. isActiveAndEnabled() already has its
//    new value inside the hook.
//  - Order: an object's components in the order they were added, then its children in
//    order (both for enabling and disabling).
//  - An object that is destroyed while active is disabled first (OnDisable, then
//    OnDestroy); one destroyed while inactive gets only OnDestroy (if it ever woke).
//  - A component added to an active object that is not being built wakes and enables at
//    once; one added while its object is built or inactive waits for the activation.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectNameIndex.h"

namespace engine {

class World;

class ObjectRegistry {
 public:
  explicit ObjectRegistry(World& world);
  ~ObjectRegistry();
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  GameObject* Resolve(ObjectId id) const {
    if (id.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.slot];
    return s.id == id.id ? s.object : nullptr;
  }
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t Count() const { return live_; }
  uint64_t Created() const { return created_; }

  // --- Making objects: everything made between BeginBuild and the matching EndBuild
  //     wakes at EndBuild, each new tree from its top, in the order made.
  GameObject* Create(std::string_view name, bool active, GameObject* parent);
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  void AttachComponent(GameObject& o, std::unique_ptr<Component> c, uint32_t hooks);
  void Rename(GameObject& o, std::string_view name);
  // First active object with exactly this name, in hierarchy order.
  GameObject* Find(std::string_view name) const;
  // Whether `a` comes before `b` in a walk of the hierarchy (parents before children).
  bool Before(const GameObject& a, const GameObject& b) const;

  // --- Hierarchy and activation.
  void Attach(GameObject& child, GameObject* parent);
  void Detach(GameObject& child);
  void SetActive(GameObject& o, bool active);
  void ActivateTree(GameObject& o);
  void DeactivateTree(GameObject& o);

  // --- Destruction.
  void Destroy(GameObject* object);
  void DestroyAt(GameObject* object, double gameTime);
  // Destroys every root tree (but those kept across loads when `keepSurvivors`) now.
  void DestroyRoots(bool keepSurvivors);
  // End of frame: delayed destroys that are due join the queue, then the queue is freed.
  void RunDestroys(double gameTime);

  // --- The per-frame passes.
  void RunStarts();
  void RunUpdates() { RunList(update_, &Component::Update, "Update"); }
  void RunLateUpdates() { RunList(late_, &Component::LateUpdate, "LateUpdate"); }
  void RunFixedUpdates() { RunList(fixed_, &Component::FixedUpdate, "FixedUpdate"); }
  void CompactLists();

 private:
  struct Slot {
    GameObject* object = nullptr;
    uint64_t id = 0;
  };
  struct DelayedDestroy {
    ObjectId id;
    double due;
  };

  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void Unqueue(Component& c);
  void EndTimedWork(Component& c);
  void AddToLists(Component& c);
  void RemoveFromLists(Component& c);
  void DestroyNow(GameObject& o);
  void CallOnDestroy(GameObject& o);
  void FreeTree(GameObject* o);
  void RunList(std::vector<Component*>& list, void (Component::*hook)(), const char* name);

  World& world_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<GameObject*> roots_;
  std::vector<GameObject*> spare_;  // freed objects, kept with their capacity
  ObjectNameIndex names_;
  size_t live_ = 0;
  uint64_t created_ = 0;

  std::vector<Component*> update_, late_, fixed_;
  bool listsHaveHoles_ = false;
  std::vector<Component*> startQueue_, startScratch_;

  std::vector<ObjectId> pendingDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;

  int buildDepth_ = 0;
  std::vector<GameObject*> constructed_, built_;
  std::vector<ObjectId> tops_;
};

}  // namespace engine
