// The world: the facade over every scene object (ObjectRegistry), timed calls
// (TimedCallScheduler) and sequences (SequenceRunner), plus the scene list, time, input and
// the frame loop that orders them all (World::Frame). One world runs at a time; game code
// reaches it through the static helpers (Time, Input, PlayerPrefs, Random, SceneManager,
// Object).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/SequenceRunner.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/TimedCallScheduler.h"
#include "engine/core/WorldSystem.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostMessageQueue.h"

namespace engine {

class PrefStore;

class World final : private HostBridgeOwner {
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
  GameObject* Instantiate(const Template& tmpl, Vec3 position = {}, Quat rotation = {}, GameObject* parent = nullptr);
  // Removes the object and its children at the end of this frame, or after `delay`
  // seconds of game time.
  void Destroy(GameObject* object);
  void Destroy(GameObject* object, float delay);
  void DontDestroyOnLoad(GameObject* object);
  // First active object with exactly this name (in hierarchy order when several are);
  // an index lookup, not a walk.
  GameObject* Find(std::string_view name) const { return objects_.Find(name); }
  // First active and enabled component whose class is (or derives from) `className`.
  Component* FindComponentByTypeName(std::string_view className) const;
  // First component of class T (or derived) on an active object, in hierarchy order.
  template <typename T>
  T* FindObjectOfType() const {
    T* found = nullptr;
    VisitActive([&](GameObject& o) { return (found = o.GetComponent<T>()) != nullptr; });
    return found;
  }
  // Every object, active or not, in hierarchy order.
  template <typename F>
  void ForEachObject(F&& f) const {
    for (GameObject* root : objects_.roots()) ForEachIn(*root, f);
  }
  // Active objects in hierarchy order; see GameObject::VisitActive. Returns whether `f`
  // stopped the walk.
  template <typename F>
  bool VisitActive(F&& f) const {
    const std::vector<GameObject*>& roots = objects_.roots();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i]->VisitActive(f)) return true;
    return false;
  }
  const std::vector<GameObject*>& roots() const { return objects_.roots(); }
  // Whether `a` comes before `b` in a walk of the hierarchy (parents before children),
  // without walking it.
  bool HierarchyBefore(const GameObject& a, const GameObject& b) const { return objects_.Before(a, b); }
  size_t ObjectCount() const { return objects_.Count(); }
  // Objects ever made in this world (a frame that makes none should not allocate).
  uint64_t ObjectsCreated() const { return objects_.Created(); }
  GameObject* Resolve(ObjectId id) const { return objects_.Resolve(id); }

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
  // The world's own instance of an engine subsystem, made on first use. Systems are told
  // apart by a key per type, not RTTI: FindSystem<T> finds the T made here, not a subclass.
  template <typename T>
  T& GetOrCreateSystem() {
    if (T* t = FindSystem<T>()) return *t;
    auto made = std::make_unique<T>(*this);
    T& ref = *made;
    ownedSystems_.push_back({&kSystemKey<T>, std::move(made)});
    systems_.push_back(&ref);
    return ref;
  }
  template <typename T>
  T* FindSystem() const {
    for (const OwnedSystem& s : ownedSystems_)
      if (s.key == &kSystemKey<T>) return static_cast<T*>(s.system.get());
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
  bool DeliverMessage(std::string_view target, std::string_view method, const std::string_view* text);

  // --- The phone's host ----------------------------------------------------------------
  // The installed bridge (not owned; it must outlive the world or be replaced first), or
  // the "no host" bridge whose every call fails. Installing hands it the world's message
  // queue; the bridge it replaces is told to let go of it.
  void SetHostBridge(HostBridge* bridge);
  HostBridge& hostBridge() const { return *hostBridge_; }
  // Where host messages wait for frame step 1 (any thread may push).
  HostMessageQueue& hostMessages() { return hostMessages_; }
  // Messages that arrive through the bridge reach only these: operations `operations` of
  // the object named `target`. Anything else is logged and dropped. (PostMessage and
  // DeliverMessage are not checked: they are the engine's and the scenario runner's.)
  void AllowHostMessages(std::string_view target, std::span<const std::string_view> operations);
  void AllowHostMessages(std::string_view target, std::initializer_list<std::string_view> operations) {
    AllowHostMessages(target, std::span<const std::string_view>(operations.begin(), operations.size()));
  }
  bool HostMessageAllowed(std::string_view target, std::string_view operation) const;
  // Frame step 1 delivers at most this many host messages, and past the first no more
  // than this much text, so that a burst cannot stall a frame; the rest wait, in order.
  static constexpr size_t kHostMessagesPerFrame = 256;
  static constexpr size_t kHostMessageTextPerFrame = 256 * 1024;

  // --- Timed calls and sequences (used through Component) -----------------------------
  void ScheduleCall(Component& target, std::string_view method, float delay, float interval);
  void ScheduleCall(Component& target, const Method& method, float delay, float interval);
  void CancelCalls(Component& target, std::string_view method) { calls_.Cancel(target, method); }
  void CancelCalls(Component& target) { calls_.Cancel(target); }
  bool HasCall(const Component& target, std::string_view method) const { return calls_.Has(target, method); }
  bool HasCall(const Component& target) const { return calls_.Has(target); }
  size_t PendingCalls() const { return calls_.Pending(); }
  void StartSequence(Component& owner, Sequence sequence);
  void StopSequences(Component& owner) { sequences_.Stop(owner); }
  int SequencesOf(const Component& owner) const { return sequences_.CountOf(owner); }
  size_t RunningSequences() const { return sequences_.Count(); }

  // Calls `fn` on behalf of `c`, logging what it throws with the component's name.
  template <typename F>
  void Guard(Component* c, const char* what, F&& fn) {
    GuardedCall(c, what, fn);
  }

  // Test hook: called with each step name as the frame runs it.
  std::function<void(const char* step)> onFrameStep;

 private:
  // The installed bridge lets go of the queue and of this world; the world has no host after.
  void ReleaseBridge();
  void ForgetBridge(HostBridge& bridge) override;

  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class ObjectRegistry;

  template <typename T>
  static constexpr char kSystemKey = 0;
  struct OwnedSystem {
    const void* key;
    std::unique_ptr<WorldSystem> system;
  };

  template <typename F>
  static void ForEachIn(GameObject& o, F& f) {
    f(o);
    for (size_t i = 0; i < o.children_.size(); ++i) ForEachIn(*o.children_[i], f);
  }

  void RunEvents();
  void DeliverHostMessages();
  void AdvanceTime(float realDeltaTime);
  void RunFixedSteps();
  void EndOfFrame();
  void Step(const char* name) {
    if (onFrameStep) onFrameStep(name);
  }

  TimeState time_;
  ObjectRegistry objects_{*this};
  TimedCallScheduler calls_;
  SequenceRunner sequences_{time_};

  std::vector<std::function<void()>> events_, eventScratch_;

  SceneList scenes_;
  int activeScene_ = -1;
  int pendingScene_ = -1;

  InputState input_;
  RandomService random_;
  std::unique_ptr<PrefStore> ownPrefs_;
  PrefStore* prefs_ = nullptr;
  std::vector<WorldSystem*> systems_;
  std::vector<OwnedSystem> ownedSystems_;
  World* previous_ = nullptr;

  HostBridge* hostBridge_;
  HostMessageQueue hostMessages_;
  std::vector<HostMessage> hostBatch_;
  struct HostRoute {
    std::string target;
    std::vector<std::string> operations;
  };
  std::vector<HostRoute> hostRoutes_;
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
