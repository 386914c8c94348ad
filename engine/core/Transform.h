// Position, rotation and scale of a scene object relative to its parent; world values are
// worked out on demand from the chain of parents.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math/Vec.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    localRotation_ = q;
    Touch();
  }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Touch();
  }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

  Vec3 position() const;
  void SetPosition(Vec3 world);
  // World position, rotation and scale in one walk up the parents.
  void WorldTRS(Vec3& position, Quat& rotation, Vec3& scale) const;
  // Grows whenever this transform or one of its parents changes; equal stamps mean the
  // world placement is the same as when the stamp was taken.
  uint64_t ChangeStamp() const;
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
  }

  // Moves by `delta`, in the object's own axes (Self) or the world's.
  void Translate(Vec3 delta, Space space = Space::Self);
  // Turns by Euler angles in degrees about the object's own axes (Self) or the world's.
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 TransformDirection(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Re-parents; with `worldPositionStays` the object keeps its world position, rotation
  // and scale, otherwise it keeps its local values.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  // Direct child by exact name.
  Transform* Find(std::string_view name) const;
  int childCount() const;
  Transform* GetChild(int index) const;

 private:
  friend class GameObject;
  void Touch();
  GameObject* owner_;
  uint64_t stamp_ = 0;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
