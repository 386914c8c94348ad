/*
 * Implements scene objects and the component calls that go through the world. Renaming,
 * activation, child creation and attaching are passed to the world's object registry; timed calls
 * and coroutines go to the world itself, so a component needs an owner before it can use them.
 * CallByName and SendMessage look a method up in the component's class table and meet in
 * CallMethod, which checks the text argument and logs what the method throws.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/World.h"

namespace engine {

// ---------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(World* world, std::string_view name, ObjectId id) : world_(world), name_(name), id_(id) {}

GameObject::~GameObject() = default;

// Clearing destroys the components but keeps the vectors' capacity for the object's next life.
// Children are raw pointers, so they are only forgotten here, not freed.
void GameObject::Release() {
  components_.clear();
  children_.clear();
  tag_.clear();
  parent_ = nullptr;
}

// Relies on Release having run: components, children, tag and parent are not reset here.
void GameObject::Reuse(std::string_view name, ObjectId id) {
  name_ = name;
  id_ = id;
  activeSelf_ = true;
  activeInHierarchy_ = pendingDestroy_ = dontDestroyOnLoad_ = constructing_ = false;
  transform_.localPosition_ = {};
  transform_.localRotation_ = {};
  transform_.localScale_ = {1, 1, 1};
  // A fresh stamp: nothing that saw the object's previous life may take it as unchanged.
  transform_.Touch();
}

void GameObject::SetName(std::string_view n) { world_->objects_.Rename(*this, n); }

void GameObject::SetActive(bool active) { world_->objects_.SetActive(*this, active); }

GameObject* GameObject::CreateChild(std::string_view name, bool active) {
  return world_->objects_.Create(name, active, this);
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (GameObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, uint32_t hooks) {
  world_->objects_.AttachComponent(*this, std::move(c), hooks);
}

Component* GameObject::GetComponentByTypeName(std::string_view className) const {
  const ClassesNamed classes = FindMethodTables(className);
  for (const auto& c : components_)
    if (classes.Match(c->ClassTable())) return c.get();
  return nullptr;
}

void GameObject::SendMessage(std::string_view method) { SendMessageImpl(method, nullptr); }

void GameObject::SendMessage(std::string_view method, std::string_view text) { SendMessageImpl(method, &text); }

void GameObject::SendMessageImpl(std::string_view method, const std::string_view* text) {
  bool received = false;
  ObjectId self = id_;
  // Indexed, with the size read again on each pass, because a called method may add components and
  // reallocate the vector, which would invalidate iterators.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    const Method* m = c->ClassTable().Find(method);
    if (!m) continue;
    // Set before the call, so a text mismatch logs only CallMethod's error and not a missing
    // receiver as well.
    received = true;
    c->CallMethod(*m, text);
    // The call may have ended this object's life, and Reuse gives it a new id, so the saved id is
    // looked up before components_ is read again.
    if (!world_->Resolve(self)) return;
  }
  ENGINE_FAIL_IF(!received, "SendMessage " + std::string(method) + " has no receiver on '" + name_ + "'");
}

// ---------------------------------------------------------------------------------------
// Component

Transform& Component::transform() const {
  // AddComponent constructs the component before attaching it, so owner_ is still null throughout
  // the constructor.
  ENGINE_ASSERT(owner_, "This component is on no object yet. Did you use it in its constructor instead of Awake?");
  return owner_->transform();
}
World& Component::world() const {
  ENGINE_ASSERT(owner_, "This component is on no object yet. Did you use it in its constructor instead of Awake?");
  return owner_->world();
}

const MethodTable& Component::StaticMethods() {
  static const MethodTable kTable{"Component", {}, nullptr};
  return kTable;
}
ENGINE_REGISTER_METHODS_(Component)

void Component::ReportUnlisted() const {
  Debug::LogError("Invoke: a method of " + std::string(TypeName()) +
                  " that is not in its method table was named; list it in ENGINE_DEFINE_METHODS");
}

void Component::InvokeResolved(const Method* method, float delay, float interval) {
  if (method) world().ScheduleCall(*this, *method, delay, interval);
}

void Component::Invoke(std::string_view method, float delay) { world().ScheduleCall(*this, method, delay, -1.0f); }

void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
  // A negative interval stands for a single call, as Invoke passes, so a rate of -2 becomes 0 to
  // stay repeating.
  world().ScheduleCall(*this, method, delay, rate < 0 ? 0 : rate);
}

void Component::CancelInvoke(std::string_view method) { world().CancelCalls(*this, method); }
void Component::CancelInvoke() { world().CancelCalls(*this); }
bool Component::IsInvoking(std::string_view method) const { return world().HasCall(*this, method); }
bool Component::IsInvoking() const { return world().HasCall(*this); }

bool Component::CallByName(std::string_view method) { return CallNamed(method, nullptr); }

// An empty text still gives a non-null pointer, so it counts as an argument and a method that
// takes none refuses it.
bool Component::CallByName(std::string_view method, std::string_view text) { return CallNamed(method, &text); }

bool Component::CallNamed(std::string_view method, const std::string_view* text) {
  const Method* m = ClassTable().Find(method);
  ENGINE_FAIL_IF_V(!m, false, std::string(TypeName()) + " has no operation '" + std::string(method) + "'");
  return CallMethod(*m, text);
}

bool Component::CallMethod(const Method& m, const std::string_view* text) {
  ENGINE_FAIL_IF_V(m.takesText && !text, false,
                   std::string(TypeName()) + "." + std::string(m.name) + " needs a text argument");
  ENGINE_FAIL_IF_V(!m.takesText && text, false,
                   std::string(TypeName()) + "." + std::string(m.name) + " takes no text argument");
  // A method that throws still counts as called, so the result is true. The name is passed on as a
  // C string, so names in method tables must be null-terminated.
  GuardedCall(this, m.name.data(), [&] { m.fn(*this, text ? *text : std::string_view{}); });
  return true;
}

void Component::StartCoroutine(Sequence sequence) { world().StartSequence(*this, std::move(sequence)); }
void Component::StopAllCoroutines() { world().StopSequences(*this); }
int Component::RunningSequences() const { return world().SequencesOf(*this); }

}  // namespace engine
