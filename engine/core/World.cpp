/*
 * Drives the game a frame at a time and holds back work that would disturb a frame half done.
 * Events, focus changes and posted messages are queued for RunEvents early in a frame; a LoadScene
 * request waits in pendingScene_ for the end of one. The constructor makes the world current
 * through gCurrent, which handles and the static helpers read, and the destructor puts the
 * previous one back, so nested worlds must end in reverse order. Host messages go through a queue
 * of their own, then a check against the routes set by AllowHostMessages, then DeliverMessage.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <string>

#include "engine/core/MemoryPrefStore.h"
#include "engine/core/PrefStore.h"
#include "engine/host/NoHostBridge.h"

namespace engine {

namespace {
// The innermost world. While one world is nested in another, handles are checked against the inner
// one.
World* gCurrent = nullptr;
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

World::World(Options options) : random_(options.seed), hostBridge_(&NoHostBridge::Instance()) {
  if (options.prefs) {
    prefs_ = options.prefs;
  } else {
    ownPrefs_ = std::make_unique<MemoryPrefStore>();
    prefs_ = ownPrefs_.get();
  }
  events_.reserve(16);
  eventScratch_.reserve(16);
  previous_ = gCurrent;
  gCurrent = this;
}

World::~World() {
  // Tear down as a scene change would, without waking anything new.
  pendingScene_ = -1;
  // OnDestroy hooks may make objects while the world goes; those go too (a few rounds,
  // so that a hook that always makes one cannot keep the world alive).
  for (int round = 0; round < 4 && !objects_.roots().empty(); ++round) objects_.DestroyRoots(false);
  sequences_.DestroyAll();
  // Last: OnDestroy hooks may still have called the host.
  ReleaseBridge();
  gCurrent = previous_;
}

World* World::Current() { return gCurrent; }

namespace {
World& Running() {
  ENGINE_ASSERT(gCurrent, "No world is running. Did you make an engine::World before using the static helpers?");
  return *gCurrent;
}
}  // namespace

// Null goes back to the world's own in-memory store. That store is made at most once and kept, so
// the same one returns after a spell with another store.
void World::SetPrefs(PrefStore* prefs) {
  if (prefs) {
    prefs_ = prefs;
  } else {
    if (!ownPrefs_) ownPrefs_ = std::make_unique<MemoryPrefStore>();
    prefs_ = ownPrefs_.get();
  }
}

void World::RemoveSystem(WorldSystem* system) {
  // Takes the system off the call list and keeps the order of the rest, which is the order they
  // run in. One made by GetOrCreateSystem is not deleted: ownedSystems_ still holds it.
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---------------------------------------------------------------------------------------
// Objects

GameObject* World::CreateObject(std::string_view name, bool active, GameObject* parent) {
  return objects_.Create(name, active, parent);
}

GameObject* World::Instantiate(const Template& tmpl, Vec3 position, Quat rotation, GameObject* parent) {
  objects_.BeginBuild();
  GameObject* root = objects_.Create(tmpl.name, tmpl.active, parent);
  // These setters take world values and convert them when there is a parent. They come before the
  // builder, so it already sees where the root stands.
  root->transform_.SetPosition(position);
  root->transform_.SetRotation(rotation);
  // An exception from the builder is logged and goes no further, so EndBuild still closes the
  // BeginBuild above.
  if (tmpl.build)
    Guarded([&] { tmpl.build(*root); },
            [&](const char* message) { Debug::LogError("exception while building '" + tmpl.name + "': " + message); });
  objects_.EndBuild();
  return Resolve(root->Id());
}

void World::Destroy(GameObject* object) { objects_.Destroy(object); }

void World::Destroy(GameObject* object, float delay) {
  if (!object) return;
  if (delay <= 0) {
    Destroy(object);
    return;
  }
  // Counted in game time: at time 12 a delay of 2.5 makes the object due at 14.5, and the wait
  // stands still while the time scale is 0.
  objects_.DestroyAt(object, time_.time + delay);
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  root->dontDestroyOnLoad_ = true;
}

Component* World::FindComponentByTypeName(std::string_view className) const {
  // The name is looked up once, so the walk only has to match each component's class table; an
  // unknown name returns before any walk.
  const ClassesNamed classes = FindMethodTables(className);
  if (classes.count == 0) return nullptr;
  Component* found = nullptr;
  VisitActive([&](GameObject& o) {
    for (const auto& c : o.components_)
      if (c->enabledInWorld_ && classes.Match(c->ClassTable())) {
        found = c.get();
        return true;
      }
    return false;
  });
  return found;
}

// ---------------------------------------------------------------------------------------
// Scenes

std::string_view World::activeSceneName() const {
  // Before the first load the index is -1, and SetSceneList may later put in a shorter list, so
  // both ends are checked.
  if (activeScene_ < 0 || activeScene_ >= static_cast<int>(scenes_.size())) return {};
  return scenes_[activeScene_].name;
}

int World::SceneIndexOf(std::string_view name) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool World::LoadScene(int buildIndex) {
  ENGINE_FAIL_IF_V(buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size()), false,
                   "LoadScene: no scene with build index " + std::to_string(buildIndex));
  // Only noted here; EndOfFrame does the load. A second request before then replaces the first.
  pendingScene_ = buildIndex;
  return true;
}

bool World::LoadScene(std::string_view name) {
  int index = SceneIndexOf(name);
  ENGINE_FAIL_IF_V(index < 0, false, "LoadScene: no scene named '" + std::string(name) + "'");
  pendingScene_ = index;
  return true;
}

bool World::LoadSceneImmediately(int buildIndex) {
  ENGINE_FAIL_IF_V(buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size()), false,
                   "LoadScene: no scene with build index " + std::to_string(buildIndex));
  objects_.DestroyRoots(true);
  // Set before the builder runs, so code in it that asks for the active scene gets the new one;
  // anything run by DestroyRoots above still sees the old.
  activeScene_ = buildIndex;
  objects_.BeginBuild();
  GuardedCall(nullptr, "scene build", [&] {
    if (scenes_[buildIndex].build) scenes_[buildIndex].build(*this);
  });
  objects_.EndBuild();
  return true;
}

// ---------------------------------------------------------------------------------------
// The frame, in one place

void World::Frame(float realDeltaTime) {
  // 1. Platform events: the caller has put this frame's input in input(); queued events
  //    and host messages are delivered, then the input passes run in their stated order.
  Step("events");
  ++time_.frameCount;
  GuardedCall(nullptr, "host tick", [&] { hostBridge_->Tick(realDeltaTime); });
  RunEvents();
  DeliverHostMessages();
  // The pass is the outer loop: every Interface system runs before the first WorldPresses one,
  // whatever order they were added in.
  for (InputPass pass : {InputPass::Interface, InputPass::WorldPresses, InputPass::Other})
    for (WorldSystem* s : systems_)
      if (s->inputPass() == pass) s->BeforeFrame(*this);

  // 2. Time: real frame time (clamped), game frame time = real x time scale.
  Step("time");
  AdvanceTime(realDeltaTime);

  // 3. Start of components that became active since the last frame.
  Step("start");
  objects_.RunStarts();

  // 4. Physics steps due (fixed steps of game time): FixedUpdate.
  Step("fixed");
  RunFixedSteps();

  // 5. Update.
  Step("update");
  objects_.RunUpdates();

  // 6. Trigger contacts of this frame's movement.
  Step("contacts");
  for (WorldSystem* s : systems_) s->AfterUpdate(*this);

  // 7. Delayed calls and sequence steps that are due.
  Step("timers");
  // Uses the time moved on in step 2. A call scheduled in Update with no delay has a due time
  // equal to this and runs now; one scheduled in LateUpdate waits for the next frame.
  calls_.RunDue(time_.time);
  sequences_.RunDue();

  // 8. LateUpdate.
  Step("late");
  objects_.RunLateUpdates();

  // 9. Render.
  Step("render");
  for (WorldSystem* s : systems_) s->Render(*this);

  // 10. End of frame: destroys, then a pending scene load.
  Step("end");
  EndOfFrame();
}

void World::RunEvents() {
  if (events_.empty()) return;
  eventScratch_.clear();
  // The queue is emptied before anything runs, so an event queued by another event waits for the
  // next frame and the vector being walked does not grow. Clearing afterwards releases what the
  // events captured but keeps the buffer.
  eventScratch_.swap(events_);
  for (auto& e : eventScratch_) GuardedCall(nullptr, "event", e);
  eventScratch_.clear();
}

void World::AdvanceTime(float realDeltaTime) {
  float real = realDeltaTime;
  // Written this way round so that NaN, which fails every such comparison, becomes 0 along with
  // negative values.
  if (!(real > 0)) real = 0;
  if (real > TimeState::kMaximumDeltaTime) real = TimeState::kMaximumDeltaTime;
  time_.unscaledDeltaTime = real;
  time_.deltaTime = real * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += real;
}

void World::RunFixedSteps() {
  time_.fixedAccumulator += time_.deltaTime;
  int steps = 0;
  float saved = time_.deltaTime;
  // Whole steps are paid out and the rest is carried over: with 2.5 steps in the accumulator, two
  // run and half a step stays for the next frame. The small tolerance keeps rounding from holding
  // back a step that is due.
  while (time_.fixedAccumulator + 1e-9 >= TimeState::kFixedDeltaTime) {
    time_.fixedAccumulator -= TimeState::kFixedDeltaTime;
    // At most eight steps run in a frame; the ninth is dropped with everything left over.
    if (++steps > 8) {  // a long stall: drop the backlog rather than spiral
      time_.fixedAccumulator = 0;
      break;
    }
    // FixedUpdate code reads the fixed step from deltaTime. The frame's own value goes back after
    // each step, so Update sees that one.
    time_.deltaTime = TimeState::kFixedDeltaTime;
    objects_.RunFixedUpdates();
    time_.deltaTime = saved;
  }
}

void World::EndOfFrame() {
  objects_.RunDestroys(time_.time);
  objects_.CompactLists();
  if (pendingScene_ >= 0) {
    int index = pendingScene_;
    // Cleared before the load, so a LoadScene call made while the new scene is being built stays
    // pending and is carried out at the end of the next frame.
    pendingScene_ = -1;
    LoadSceneImmediately(index);
    objects_.CompactLists();
  }
}

// ---------------------------------------------------------------------------------------
// Events and messages

void World::QueueEvent(std::function<void()> event) { events_.push_back(std::move(event)); }

void World::PostApplicationFocus(bool hasFocus) {
  QueueEvent([this, hasFocus] {
    // Gathered when the event runs, not when it was posted. A hook may create or destroy objects,
    // which would upset a walk in progress, so refs are collected first and those that no longer
    // resolve are skipped.
    std::vector<Ref<Component>> targets;
    VisitActive([&](GameObject& o) {
      for (const auto& c : o.components_)
        if (c->enabledInWorld_) targets.emplace_back(c.get());
      return false;
    });
    for (const Ref<Component>& r : targets)
      if (Component* c = r.get()) GuardedCall(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); });
  });
}

void World::PostMessage(std::string target, std::string method, std::optional<std::string> text) {
  QueueEvent([this, target = std::move(target), method = std::move(method), text = std::move(text)] {
    DeliverMessage(target, method, text);
  });
}

bool World::DeliverMessage(std::string_view target, std::string_view method, const std::optional<std::string>& text) {
  // A null pointer means no text was sent, which differs from sending an empty one. The view only
  // has to last for the call below.
  std::string_view view = text ? std::string_view(*text) : std::string_view{};
  return DeliverMessage(target, method, text ? &view : nullptr);
}

bool World::DeliverMessage(std::string_view target, std::string_view method, const std::string_view* text) {
  // `@Shop` looks for a component of class Shop and returns what CallNamed reports; a plain name
  // goes to the object and counts as delivered once that object is found.
  if (!target.empty() && target.front() == '@') {
    Component* c = FindComponentByTypeName(target.substr(1));
    ENGINE_FAIL_IF_V(
        !c, false,
        "message " + std::string(method) + ": no active component of class '" + std::string(target.substr(1)) + "'");
    return c->CallNamed(method, text);
  }
  GameObject* o = Find(target);
  ENGINE_FAIL_IF_V(!o, false,
                   "message " + std::string(method) + ": no active object named '" + std::string(target) + "'");
  o->SendMessageImpl(method, text);
  return true;
}

// ---------------------------------------------------------------------------------------
// The phone's host

void World::SetHostBridge(HostBridge* bridge) {
  HostBridge* next = bridge ? bridge : &NoHostBridge::Instance();
  // Without this, installing the same bridge twice would trip the assertion below, since its owner
  // is already set.
  if (next == hostBridge_) return;
  ENGINE_ASSERT(next == &NoHostBridge::Instance() || next->owner() == nullptr,
                "This host bridge is installed in another world. Did you mean one bridge per world?");
  ReleaseBridge();
  hostBridge_ = next;
  // The shared no-host bridge outlives every world and has no owner.
  if (next != &NoHostBridge::Instance()) next->SetOwner(this);
  hostBridge_->AttachMessages(&hostMessages_);
}

void World::ReleaseBridge() {
  hostBridge_->AttachMessages(nullptr);
  if (hostBridge_ != &NoHostBridge::Instance()) hostBridge_->SetOwner(nullptr);
  hostBridge_ = &NoHostBridge::Instance();
}

void World::ForgetBridge(HostBridge& bridge) {
  // The bridge is being destroyed: it is never called again. Whatever it pushed last lands in
  // this world's queue, which lives on.
  if (&bridge == hostBridge_) hostBridge_ = &NoHostBridge::Instance();
}

void World::AllowHostMessages(std::string_view target, std::span<const std::string_view> operations) {
  // One route is kept per target: a later call for the same target adds to its list and skips
  // operations already there, so HostMessageAllowed can stop at the first route that matches.
  auto route =
      std::find_if(hostRoutes_.begin(), hostRoutes_.end(), [&](const HostRoute& r) { return r.target == target; });
  if (route == hostRoutes_.end()) route = hostRoutes_.insert(hostRoutes_.end(), HostRoute{std::string(target), {}});
  for (std::string_view op : operations)
    if (std::find(route->operations.begin(), route->operations.end(), op) == route->operations.end())
      route->operations.emplace_back(op);
}

bool World::HostMessageAllowed(std::string_view target, std::string_view operation) const {
  // Targets are compared as written, so allowing `Shop` does not allow `@Shop`. A target with no
  // route gets nothing.
  for (const HostRoute& r : hostRoutes_)
    if (r.target == target) return std::find(r.operations.begin(), r.operations.end(), operation) != r.operations.end();
  return false;
}

void World::DeliverHostMessages() {
  const HostMessageQueue::Dropped dropped = hostMessages_.TakeDropped();
  if (dropped.full) Debug::LogError("host messages: " + std::to_string(dropped.full) + " dropped, the queue was full");
  if (dropped.badName)
    Debug::LogError("host messages: " + std::to_string(dropped.badName) +
                    " dropped, an object or operation name was empty or too long");
  // Taken in one go, so messages pushed while these are handled wait for a later frame. The batch
  // vector is reused; only its first `count` items belong to this take.
  const size_t count = hostMessages_.Take(hostBatch_, kHostMessagesPerFrame, kHostMessageTextPerFrame);
  for (size_t i = 0; i < count; ++i) {
    const HostMessage& m = hostBatch_[i];
    if (!HostMessageAllowed(m.target, m.operation)) {
      Debug::LogError("host message " + m.target + "." + m.operation + ": not one the host may send; dropped");
      continue;
    }
    if (m.TextCut())
      Debug::LogError("host message " + m.target + "." + m.operation + ": text of " +
                      std::to_string(m.originalTextBytes) + " bytes cut to " + std::to_string(m.text.size()));
    const std::string_view text = m.text;
    DeliverMessage(m.target, m.operation, m.hasText ? &text : nullptr);
  }
}

// ---------------------------------------------------------------------------------------
// Timed calls and sequences

void World::ScheduleCall(Component& target, std::string_view method, float delay, float interval) {
  const Method* m = target.Methods().Find(method);
  ENGINE_FAIL_IF(!m, "Invoke: " + std::string(target.TypeName()) + " has no operation '" + std::string(method) + "'");
  ENGINE_FAIL_IF(m->takesText, "Invoke: " + std::string(target.TypeName()) + "." + std::string(method) +
                                   " needs a text argument and cannot be a timed call");
  ScheduleCall(target, *m, delay, interval);
}

void World::ScheduleCall(Component& target, const Method& method, float delay, float interval) {
  // A negative delay counts as 0: at time 3 a delay of -1 gives a due time of 3, not 2.
  calls_.Schedule(target, method, time_.time + std::max(0.0f, delay), interval);
}

void World::StartSequence(Component& owner, Sequence sequence) {
  Sequence::Handle h = sequence.Release();
  if (!h) return;
  const bool inactive = !owner.gameObject()->activeInHierarchy_;
  // Release has handed over the coroutine, so it has to be destroyed here, before the macro below
  // returns.
  if (inactive) h.destroy();
  ENGINE_FAIL_IF(inactive, "StartCoroutine: " + Who(&owner) + " is inactive; the sequence does not run");
  sequences_.Start(owner, h);
}

// ---------------------------------------------------------------------------------------
// Static helpers

namespace Object {
GameObject* Instantiate(const Template& tmpl, Vec3 position, Quat rotation, GameObject* parent) {
  return Running().Instantiate(tmpl, position, rotation, parent);
}
void Destroy(GameObject* object) { Running().Destroy(object); }
void Destroy(GameObject* object, float delay) { Running().Destroy(object, delay); }
void DontDestroyOnLoad(GameObject* object) { Running().DontDestroyOnLoad(object); }
GameObject* Find(std::string_view name) { return Running().Find(name); }
}  // namespace Object

namespace SceneManager {
void LoadScene(int buildIndex) { Running().LoadScene(buildIndex); }
void LoadScene(std::string_view name) { Running().LoadScene(name); }
SceneInfo GetActiveScene() {
  World& w = Running();
  return SceneInfo{w.activeSceneIndex(), w.activeSceneName()};
}
}  // namespace SceneManager

namespace Random {
int Range(int minInclusive, int maxExclusive) { return Running().random().Range(minInclusive, maxExclusive); }
float value() { return Running().random().Value(); }
Vec3 insideUnitSphere() { return Running().random().InsideUnitSphere(); }
}  // namespace Random

namespace Time {
float deltaTime() { return Running().time().deltaTime; }
float unscaledDeltaTime() { return Running().time().unscaledDeltaTime; }
float time() { return static_cast<float>(Running().time().time); }
float unscaledTime() { return static_cast<float>(Running().time().unscaledTime); }
// The same counter as unscaledTime: it moves once a frame by the clamped delta, so two reads in
// one Update are equal.
float realtimeSinceStartup() { return static_cast<float>(Running().time().unscaledTime); }
float timeScale() { return Running().time().timeScale; }
void SetTimeScale(float scale) { Running().time().timeScale = scale < 0 ? 0 : scale; }
float fixedDeltaTime() { return TimeState::kFixedDeltaTime; }
uint64_t frameCount() { return Running().time().frameCount; }
}  // namespace Time

namespace Input {
// Only button 0 is known; for others the answer is false without needing a running world.
bool GetMouseButtonDown(int button) { return button == 0 && Running().input().pointerWentDown; }
bool GetMouseButtonUp(int button) { return button == 0 && Running().input().pointerCameUp; }
bool GetMouseButton(int button) { return button == 0 && Running().input().pointerHeld; }
Vec2 mousePosition() { return Running().input().pointerPosition; }
bool GetKeyDown(Key key) { return Running().input().keysDown.test(static_cast<size_t>(key)); }
}  // namespace Input

}  // namespace engine
