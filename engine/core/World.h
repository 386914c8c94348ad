// The world: every scene object, the scene list, the frame loop, time, timed calls and
// sequences. One world runs at a time; game code reaches it through the static helpers
// (Time, Input, PlayerPrefs, Random, SceneManager, Object).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

namespace engine {

class PrefStore;

// The input passes of frame step 1, run in this order after the queued events: the
// interface takes the pointer first, so a press it takes never reaches a 3D object.
enum class InputPass : uint8_t { Interface, WorldPresses, Other };

// Engine subsystems that take part in the frame (input, physics contacts, rendering).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  // Which input pass of frame step 1 this system's BeforeFrame belongs to.
  virtual InputPass inputPass() const { return InputPass::Other; }
  // Frame step 1, after the queued events: act on this frame's input.
  virtual void BeforeFrame(World&) {}
  // Frame step 6: contacts of this frame's movement.
  virtual void AfterUpdate(World&) {}
  // Frame step 9: draw (no system draws headless).
  virtual void Render(World&) {}
  // An object is about to be freed; drop anything that refers to it.
  virtual void OnObjectFreed(GameObject&) {}
};

class World {
 public:
  struct Options {
    uint64_t seed = 0;
    PrefStore* prefs = nullptr;  // not owned; an in-memory store is used when null
  };

  World();
  explicit World(Options options);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that is running; null when none.
  static World* Current();

  // --- Objects -----------------------------------------------------------------------
  GameObject* CreateObject(std::string_view name, bool active = true, GameObject* parent = nullptr);
  // Copies a template: its builder makes a fresh tree at `position` (world space).
  GameObject* Instantiate(const Template& tmpl, Vec3 position = {}, Quat rotation = {},
                          GameObject* parent = nullptr);
  // Removes the object and its children at the end of this frame, or after `delay`
  // seconds of game time.
  void Destroy(GameObject* object);
  void Destroy(GameObject* object, float delay);
  void DontDestroyOnLoad(GameObject* object);
  // First active object with exactly this name.
  GameObject* Find(std::string_view name) const;
  // First active and enabled component whose class is (or derives from) `className`.
  Component* FindComponentByTypeName(std::string_view className) const;
  template <typename T>
  T* FindObjectOfType() const {
    T* found = nullptr;
    ForEachObject([&](GameObject& o) {
      if (!found && o.activeInHierarchy()) found = o.GetComponent<T>();
    });
    return found;
  }
  template <typename F>
  void ForEachObject(F&& f) const {
    for (GameObject* root : roots_) ForEachIn(*root, f);
  }
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t ObjectCount() const { return liveObjects_; }
  // Objects ever made in this world (a frame that makes none should not allocate).
  uint64_t ObjectsCreated() const { return objectsCreated_; }
  GameObject* Resolve(ObjectId id) const {
    if (id.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.slot];
    return s.id == id.id ? s.object : nullptr;
  }

  // --- Scenes ------------------------------------------------------------------------
  void SetSceneList(SceneList scenes) { scenes_ = std::move(scenes); }
  const SceneList& sceneList() const { return scenes_; }
  // Loads at the end of this frame. Unknown scenes log an error and return false.
  bool LoadScene(int buildIndex);
  bool LoadScene(std::string_view name);
  // Builds the scene now (start-up, tests).
  bool LoadSceneImmediately(int buildIndex);
  int activeSceneIndex() const { return activeScene_; }
  std::string_view activeSceneName() const;
  int SceneIndexOf(std::string_view name) const;

  // --- Frame -------------------------------------------------------------------------
  // Runs one frame of `realDeltaTime` seconds in the order below; input for the frame
  // must be in input() before the call.
  void Frame(float realDeltaTime);
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  InputState& input() { return input_; }
  RandomService& random() { return random_; }
  LogSink& log() { return GlobalLog(); }
  PrefStore& prefs() { return *prefs_; }
  void SetPrefs(PrefStore* prefs);
  void AddSystem(WorldSystem* system) { systems_.push_back(system); }
  // The world's own instance of an engine subsystem, made on first use.
  template <typename T>
  T& GetOrCreateSystem() {
    for (auto& s : ownedSystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return *t;
    auto made = std::make_unique<T>(*this);
    T& ref = *made;
    ownedSystems_.push_back(std::move(made));
    systems_.push_back(&ref);
    return ref;
  }
  template <typename T>
  T* FindSystem() const {
    for (auto& s : ownedSystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  void RemoveSystem(WorldSystem* system);

  // Tells every active component that the app gained or lost focus (at the start of the
  // next frame, with the platform events).
  void PostApplicationFocus(bool hasFocus);
  // Runs `event` at the start of the next frame, with the platform events.
  void QueueEvent(std::function<void()> event);
  // A host message by name, delivered at the start of the next frame: `target` is a
  // scene object's name, or `@ClassName` for the first active component of that class.
  void PostMessage(std::string target, std::string method, std::optional<std::string> text = {});
  // Delivers a message now (what PostMessage does at the start of a frame).
  bool DeliverMessage(std::string_view target, std::string_view method, const std::optional<std::string>& text);

  // --- Timed calls and sequences (used through Component) -----------------------------
  void ScheduleCall(Component& target, std::string_view method, float delay, float interval);
  void ScheduleCall(Component& target, const Method& method, float delay, float interval);
  void CancelCalls(Component& target, std::string_view method);
  void CancelCalls(Component& target);
  bool HasCall(const Component& target, std::string_view method) const;
  bool HasCall(const Component& target) const;
  size_t PendingCalls() const { return liveCalls_; }
  void StartSequence(Component& owner, Sequence sequence);
  void StopSequences(Component& owner);
  int SequencesOf(const Component& owner) const;
  size_t RunningSequences() const;

  // Calls `fn` on behalf of `c`, logging what it throws with the component's name.
  template <typename F>
  void Guard(Component* c, const char* what, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      ReportException(c, what, e.what());
    } catch (...) {
      ReportException(c, what, "unknown exception");
    }
  }

  // Test hook: called with each step name as the frame runs it.
  std::function<void(const char* step)> onFrameStep;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  struct Slot {
    GameObject* object = nullptr;
    uint64_t id = 0;
  };
  struct TimedCall {
    Component* target = nullptr;
    const Method* method = nullptr;
    double due = 0;
    float interval = -1;  // < 0: runs once
    uint64_t seq = 0;
    uint32_t next = kNoSlot;
    uint32_t prev = kNoSlot;
    uint32_t gen = 0;
    bool live = false;
  };
  struct HeapEntry {
    double due;
    uint64_t seq;
    uint32_t index;
    uint32_t gen;
  };
  struct SeqRecord {
    Sequence::Handle handle;
    Component* owner = nullptr;
    WaitKind kind = WaitKind::None;
    double until = 0;
    uint64_t waitFrame = 0;
    bool running = false;
    bool cancelled = false;
  };
  struct DelayedDestroy {
    ObjectId id;
    double due;
  };

  template <typename F>
  static void ForEachIn(GameObject& o, F& f) {
    f(o);
    for (size_t i = 0; i < o.children_.size(); ++i) ForEachIn(*o.children_[i], f);
  }

  GameObject* NewObject(std::string_view name, bool active, GameObject* parent);
  void Attach(GameObject& child, GameObject* parent);
  void Detach(GameObject& child);
  void AttachComponent(GameObject& o, std::unique_ptr<Component> c, uint32_t hooks);
  void SetActive(GameObject& o, bool active);
  void ActivateTree(GameObject& o);
  void DeactivateTree(GameObject& o);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void AddToLists(Component& c);
  void RemoveFromLists(Component& c);
  void DestroyNow(GameObject& o);
  void CallOnDestroy(GameObject& o);
  void FreeTree(GameObject* o);
  void BeginBuild();
  void EndBuild();
  void ReportException(Component* c, const char* what, const char* message);

  void RunStarts();
  void RunFixedSteps();
  void RunList(std::vector<Component*>& list, void (Component::*hook)(), const char* name);
  void RunTimedCalls();
  void RunSequences();
  void ResumeSequence(size_t index);
  void EndOfFrame();
  void CompactLists();
  void Step(const char* name) {
    if (onFrameStep) onFrameStep(name);
  }

  uint32_t AllocCall();
  void FreeCall(uint32_t index);
  void PushHeap(uint32_t index);
  void RebuildHeap();

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<GameObject*> roots_;
  size_t liveObjects_ = 0;
  uint64_t objectsCreated_ = 0;

  std::vector<Component*> update_, late_, fixed_;
  bool listsHaveHoles_ = false;
  std::vector<Component*> startQueue_, startScratch_;

  std::vector<TimedCall> calls_;
  std::vector<uint32_t> freeCalls_;
  std::vector<HeapEntry> heap_;
  std::vector<HeapEntry> dueScratch_;
  size_t liveCalls_ = 0;
  uint64_t nextSeq_ = 1;

  std::vector<SeqRecord> seqs_;
  bool seqsHaveHoles_ = false;

  std::vector<ObjectId> pendingDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<std::function<void()>> events_, eventScratch_;

  int buildDepth_ = 0;
  std::vector<GameObject*> constructed_, spareConstructed_;

  SceneList scenes_;
  int activeScene_ = -1;
  int pendingScene_ = -1;

  TimeState time_;
  InputState input_;
  RandomService random_;
  std::unique_ptr<PrefStore> ownPrefs_;
  PrefStore* prefs_ = nullptr;
  std::vector<WorldSystem*> systems_;
  std::vector<std::unique_ptr<WorldSystem>> ownedSystems_;
  World* previous_ = nullptr;
  uint64_t componentOrder_ = 0;
};

// Static helpers over the running world, in the words game code uses.
namespace Object {
GameObject* Instantiate(const Template& tmpl, Vec3 position = {}, Quat rotation = {}, GameObject* parent = nullptr);
void Destroy(GameObject* object);
void Destroy(GameObject* object, float delay);
void DontDestroyOnLoad(GameObject* object);
GameObject* Find(std::string_view name);
}  // namespace Object

struct SceneInfo {
  int buildIndex = -1;
  std::string_view name;
};

namespace SceneManager {
void LoadScene(int buildIndex);
void LoadScene(std::string_view name);
SceneInfo GetActiveScene();
}  // namespace SceneManager

namespace Random {
int Range(int minInclusive, int maxExclusive);
float value();
Vec3 insideUnitSphere();
}  // namespace Random

}  // namespace engine
