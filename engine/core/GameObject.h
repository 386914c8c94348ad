// Scene objects: a name, a tag, an active flag, a place in the hierarchy, a transform and
// the components that give it behaviour.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec.h"

namespace engine {

class World;

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void SetName(std::string_view n);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string_view t) { tag_ = t; }
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  World& world() const { return *world_; }
  ObjectId Id() const { return id_; }
  // Set once Destroy has been asked for; the object goes at the end of the frame.
  bool IsDestroying() const { return pendingDestroy_; }

  // Makes a new child object.
  GameObject* CreateChild(std::string_view name, bool active = true);
  // Direct child by exact name (active or not).
  GameObject* FindChild(std::string_view name) const;

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "Components come from the block pool, which "
                  "does not over-align; drop the alignas.");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c), HookMaskOf<T>());
    return raw;
  }
  // The first component whose class is T or derives from T.
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (T* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // Appends (does not clear `out`), this object first, then its children in order.
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (GameObject* child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  Component* GetComponentByTypeName(std::string_view className) const;

  // Visits this object and its descendants in hierarchy order (parent before children),
  // skipping inactive objects and everything below them. `f(GameObject&)` returns true to
  // stop the walk; VisitActive returns whether it stopped. `f` may change activity and
  // destroy (deferred), but must not re-parent or create objects in the walked subtree.
  template <typename F>
  bool VisitActive(F&& f) {
    if (!activeInHierarchy_) return false;
    if (f(*this)) return true;
    for (size_t i = 0; i < children_.size(); ++i)
      if (children_[i]->VisitActive(f)) return true;
    return false;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named operation on every component of this object that offers it. Unknown
  // names log an error and do nothing.
  void SendMessage(std::string_view method);
  void SendMessage(std::string_view method, std::string_view text);

 private:
  friend class World;
  friend class Transform;
  friend class ObjectRegistry;
  friend class ObjectNameIndex;
  GameObject(World* world, std::string_view name, ObjectId id);
  // A freed object is kept by the registry with its storage and later made anew.
  void Release();
  void Reuse(std::string_view name, ObjectId id);
  void AttachComponent(std::unique_ptr<Component> c, uint32_t hooks);
  void SendMessageImpl(std::string_view method, const std::string_view* text);

  World* world_;
  std::string name_;
  std::string tag_;
  ObjectId id_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  bool dontDestroyOnLoad_ = false;
  bool constructing_ = false;  // made by a builder that has not finished yet
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_{this};
  // The name index's chain.
  GameObject* nameNext_ = nullptr;
  GameObject* namePrev_ = nullptr;
  uint64_t nameHash_ = 0;
};

template <typename T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine
