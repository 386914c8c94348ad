// The base of everything placed on a scene object: the engine calls its hooks when the
// object wakes, becomes active, each frame, on contact and when it goes away.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/core/BlockPool.h"
#include "engine/core/Methods.h"
#include "engine/core/Sequence.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;

enum HookMask : uint32_t {
  kHookUpdate = 1u << 0,
  kHookLateUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
};

inline constexpr uint32_t kNoSlot = UINT32_MAX;

class Component {
 public:
  using EngineComponentClass = Component;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // Components come from the block pool, so objects made and destroyed in steady state
  // reuse the memory of those that went before. (The size passed to delete is that of
  // the most derived class: the destructor is virtual.)
  static void* operator new(std::size_t size) { return BlockPool::Components().Allocate(size); }
  static void operator delete(void* p, std::size_t size) { BlockPool::Components().Free(p, size); }

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  World& world() const;

  // Lifecycle hooks; all optional.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnMouseDown() {}
  // The app's window gained or lost the player's attention (focus, minimised, phone call).
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  static const MethodTable& StaticMethods();
  virtual const MethodTable& Methods() const { return StaticMethods(); }
  // The table of the component's own class, kept from when it was attached so that
  // finding a component by class costs no virtual call.
  const MethodTable& ClassTable() const { return table_ ? *table_ : Methods(); }
  std::string_view TypeName() const { return ClassTable().className; }

  // True while the object is active in the hierarchy and the component has been enabled.
  bool isActiveAndEnabled() const { return enabledInWorld_; }
  bool hasStarted() const { return started_; }
  // For an object kept in a pool: the next time this component is enabled it starts again,
  // in the start step of the frame, just as a fresh copy would.
  void StartAgainWhenEnabled() { started_ = false; }

  // Timed calls on this component, counting game time. In code, name the method itself
  // (`Invoke(&PlayerPowerManager::DisableMagnet, 7.0f)`); it must be listed in the class's
  // method table, and both forms reach the same entry, so a call made one way can be
  // cancelled or queried the other way. The by-name forms are for names that arrive as
  // text at run time (scripts, host messages, buttons, configured tap targets).
  template <typename C>
  void Invoke(void (C::*method)(), float delay) {
    InvokeResolved(Resolve(method), delay, -1.0f);
  }
  template <typename C>
  void InvokeRepeating(void (C::*method)(), float delay, float rate) {
    InvokeResolved(Resolve(method), delay, rate < 0 ? 0 : rate);
  }
  template <typename C>
  void CancelInvoke(void (C::*method)()) {
    if (const Method* m = Resolve(method)) CancelInvoke(m->name);
  }
  template <typename C>
  bool IsInvoking(void (C::*method)()) const {
    const Method* m = Resolve(method);
    return m && IsInvoking(m->name);
  }
  // A timed call cannot carry text.
  template <typename C, typename Arg>
  void Invoke(void (C::*)(Arg), float) = delete;
  template <typename C, typename Arg>
  void InvokeRepeating(void (C::*)(Arg), float, float) = delete;

  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float rate);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;
  // Calls the named operation now. Unknown names (or a text argument the operation does
  // not take) log an error and do nothing; returns whether the call was made.
  bool CallByName(std::string_view method);
  bool CallByName(std::string_view method, std::string_view text);

  // Runs `sequence` on this component until it ends or the object goes inactive.
  void StartCoroutine(Sequence sequence);
  void StopAllCoroutines();
  int RunningSequences() const;

  template <typename T>
  T* GetComponent() const;

 private:
  friend class World;
  friend class GameObject;
  friend class ObjectRegistry;
  friend class TimedCallScheduler;

  template <typename C>
  const Method* Resolve(void (C::*method)()) const {
    static_assert(std::is_base_of_v<Component, C>, "Timed calls name a method of a component class.");
    const Method* m = Methods().FindMember(method);
    if (!m) ReportUnlisted();
    return m;
  }
  void ReportUnlisted() const;
  // Both forms of CallByName and SendMessage: `text` is null when there is none.
  bool CallNamed(std::string_view method, const std::string_view* text);
  bool CallMethod(const Method& method, const std::string_view* text);
  void InvokeResolved(const Method* method, float delay, float interval);

  GameObject* owner_ = nullptr;
  const MethodTable* table_ = nullptr;
  uint32_t hooks_ = 0;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledInWorld_ = false;
  bool queuedForStart_ = false;
  uint32_t updateSlot_ = kNoSlot;
  uint32_t lateSlot_ = kNoSlot;
  uint32_t fixedSlot_ = kNoSlot;
  uint32_t firstCall_ = kNoSlot;  // this component's pending timed calls (intrusive list)
};

// Components and behaviours are one kind here; the name reads better in game code.
using Behaviour = Component;
using MonoBehaviour = Component;

// `c` as a T when its class is T or derives from T, else null. Class identity is the
// method table (one per class), so no RTTI is needed; T must declare ENGINE_COMPONENT.
template <typename T>
T* ComponentCast(Component* c) {
  static_assert(std::is_same_v<typename T::EngineComponentClass, std::remove_const_t<T>>,
                "Finding a component by class needs ENGINE_COMPONENT in that class. Did you forget it?");
  return c && c->ClassTable().IsA(T::StaticMethods()) ? static_cast<T*>(c) : nullptr;
}

template <typename T>
constexpr uint32_t HookMaskOf() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
  return m;
}

}  // namespace engine
