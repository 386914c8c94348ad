#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/World.h"

namespace engine {

// ---------------------------------------------------------------------------------------
// Transform

namespace {
uint64_t gTransformStamp = 1;
}

void Transform::Touch() { stamp_ = ++gTransformStamp; }

uint64_t Transform::ChangeStamp() const {
  uint64_t s = stamp_;
  for (const GameObject* a = owner_->parent_; a; a = a->parent_)
    s = s > a->transform_.stamp_ ? s : a->transform_.stamp_;
  return s;
}

void Transform::WorldTRS(Vec3& position, Quat& rotation, Vec3& scale) const {
  Vec3 p = localPosition_;
  Quat q = localRotation_;
  Vec3 sc = localScale_;
  for (const GameObject* a = owner_->parent_; a; a = a->parent_) {
    const Transform& t = a->transform_;
    p = t.localPosition_ + t.localRotation_ * Vec3::Scale(t.localScale_, p);
    q = t.localRotation_ * q;
    sc = Vec3::Scale(t.localScale_, sc);
  }
  position = p;
  rotation = q;
  scale = sc;
}

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

Vec3 Transform::position() const {
  Vec3 p = localPosition_;
  for (const GameObject* a = owner_->parent_; a; a = a->parent_) {
    const Transform& t = a->transform_;
    p = t.localPosition_ + t.localRotation_ * Vec3::Scale(t.localScale_, p);
  }
  return p;
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (const GameObject* a = owner_->parent_; a; a = a->parent_) q = a->transform_.localRotation_ * q;
  return q;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* a = owner_->parent_; a; a = a->parent_) s = Vec3::Scale(a->transform_.localScale_, s);
  return s;
}

static Vec3 SafeDivide(Vec3 v, Vec3 s) {
  auto d = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}

void Transform::SetPosition(Vec3 world) {
  if (Transform* p = parent())
    localPosition_ = p->InverseTransformPoint(world);
  else
    localPosition_ = world;
  Touch();
}

void Transform::SetRotation(Quat world) {
  if (Transform* p = parent())
    localRotation_ = (p->rotation().Inverse() * world).Normalized();
  else
    localRotation_ = world;
  Touch();
}

Vec3 Transform::TransformPoint(Vec3 local) const { return position() + rotation() * Vec3::Scale(lossyScale(), local); }

Vec3 Transform::TransformDirection(Vec3 local) const { return rotation() * local; }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return SafeDivide(rotation().Inverse() * (world - position()), lossyScale());
}

void Transform::Translate(Vec3 delta, Space space) {
  Vec3 worldDelta = space == Space::Self ? rotation() * delta : delta;
  SetPosition(position() + worldDelta);
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
  // A turn about one axis (spinning coins, fans) needs one sine and cosine, not three.
  Quat r;
  if (eulerDegrees.x == 0 && eulerDegrees.z == 0)
    r = Quat::AngleAxis(eulerDegrees.y, Vec3::Up());
  else if (eulerDegrees.x == 0 && eulerDegrees.y == 0)
    r = Quat::AngleAxis(eulerDegrees.z, Vec3::Forward());
  else
    r = Quat::Euler(eulerDegrees);
  if (space == Space::Self) {
    localRotation_ = (localRotation_ * r).Normalized();
    Touch();
  } else {
    SetRotation((r * rotation()).Normalized());
  }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* o = owner_;
  GameObject* np = newParent ? newParent->owner_ : nullptr;
  if (np == o->parent_) return;
  for (GameObject* a = np; a; a = a->parent_)
    if (a == o) return;  // would make a cycle
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  ObjectRegistry& objects = o->world_->objects_;
  bool wasActive = o->activeInHierarchy_;
  objects.Detach(*o);
  objects.Attach(*o, np);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    localScale_ = newParent ? SafeDivide(ws, newParent->lossyScale()) : ws;
  }
  Touch();
  if (o->constructing_) return;
  bool nowActive = o->activeSelf_ && (!np || np->activeInHierarchy_);
  if (nowActive && !wasActive)
    objects.ActivateTree(*o);
  else if (!nowActive && wasActive)
    objects.DeactivateTree(*o);
}

Transform* Transform::Find(std::string_view name) const {
  GameObject* c = owner_->FindChild(name);
  return c ? &c->transform_ : nullptr;
}

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &owner_->children_[index]->transform_;
}

// ---------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(World* world, std::string_view name, ObjectId id) : world_(world), name_(name), id_(id) {}

GameObject::~GameObject() = default;

void GameObject::Release() {
  components_.clear();
  children_.clear();
  tag_.clear();
  parent_ = nullptr;
}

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
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    const Method* m = c->ClassTable().Find(method);
    if (!m) continue;
    received = true;
    c->CallMethod(*m, text);
    if (!world_->Resolve(self)) return;
  }
  ENGINE_FAIL_IF(!received, "SendMessage " + std::string(method) + " has no receiver on '" + name_ + "'");
}

// ---------------------------------------------------------------------------------------
// Component

Transform& Component::transform() const {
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
  world().ScheduleCall(*this, method, delay, rate < 0 ? 0 : rate);
}

void Component::CancelInvoke(std::string_view method) { world().CancelCalls(*this, method); }
void Component::CancelInvoke() { world().CancelCalls(*this); }
bool Component::IsInvoking(std::string_view method) const { return world().HasCall(*this, method); }
bool Component::IsInvoking() const { return world().HasCall(*this); }

bool Component::CallByName(std::string_view method) { return CallNamed(method, nullptr); }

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
  GuardedCall(this, m.name.data(), [&] { m.fn(*this, text ? *text : std::string_view{}); });
  return true;
}

void Component::StartCoroutine(Sequence sequence) { world().StartSequence(*this, std::move(sequence)); }
void Component::StopAllCoroutines() { world().StopSequences(*this); }
int Component::RunningSequences() const { return world().SequencesOf(*this); }

}  // namespace engine
