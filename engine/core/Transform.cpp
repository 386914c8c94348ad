/*
 * Works out world placement by walking from an object up its chain of parents, and turns world
 * values back into local ones when a caller sets them. Only local values are stored, so moving a
 * parent needs no pass over its children; each world read pays instead, by depth. Changes end in
 * Touch, whose stamps let callers spot an unchanged placement. SetParent also hands the object to
 * ObjectRegistry and switches its tree on or off to suit the new parent.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
uint64_t gTransformStamp = 1;
}

void Transform::Touch() { stamp_ = ++gTransformStamp; }

// Takes the largest stamp on the chain. Each Touch draws a number above all earlier ones, so a
// change at any level raises the result: 5 here and 9 on the parent give 9.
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
    // Scale first, then rotation, then offset. Local x = 1 under an unrotated parent at x = 10
    // with scale 2 gives 10 + 2 * 1 = 12.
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

// An axis scaled to 0 cannot be undone; it yields 0 instead of an infinity or NaN.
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
    // Multiplying on the right turns about the object's own axes, on the left (below) about the
    // world's. Normalizing keeps rounding from building up over many small turns.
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
  // Read before Detach, while the old parents are still on the chain.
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
  // Needed even when the local values are kept, because the new parents alone change the world
  // placement.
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

}  // namespace engine
