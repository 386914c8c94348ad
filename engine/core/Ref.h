// Handles to scene objects and components that know when their target is gone.
// Anything that can outlive what it points at (a static instance, a stored callback,
// a widget map) holds one of these instead of a raw pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/MissingReference.h"

namespace engine {

class GameObject;
class Component;

struct ObjectId {
  uint32_t slot = UINT32_MAX;
  uint64_t id = 0;
  bool operator==(const ObjectId&) const = default;
};

namespace detail {
ObjectId IdOf(const GameObject* object);
ObjectId IdOf(const Component* component);
bool IsAlive(ObjectId id);
[[noreturn]] void ThrowMissing(const char* what);
}  // namespace detail

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) id_ = detail::IdOf(target);
  }
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  // The target, or nullptr once it has been destroyed.
  T* get() const { return (ptr_ && detail::IsAlive(id_)) ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p) detail::ThrowMissing("a destroyed or unset object was used");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    id_ = {};
  }
  ObjectId id() const { return id_; }

 private:
  T* ptr_ = nullptr;
  ObjectId id_;
};

}  // namespace engine
