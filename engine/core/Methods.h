// The table of operations a component class offers by name: delayed and repeating calls,
// scene buttons, host messages and configured tap targets all go through it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class Component;

using MethodFn = void (*)(Component& self, std::string_view arg);

namespace detail {
// One address per member-function type: an entry is only compared with a member pointer
// of its own type.
template <typename F>
inline constexpr char kMemberType = 0;
}  // namespace detail

struct Method {
  std::string_view name;
  MethodFn fn = nullptr;
  bool takesText = false;
  // The member function the entry is bound to, so that a call naming the method itself
  // finds the same entry as a call by its name.
  const void* memberType = nullptr;
  bool (*isMember)(const void* member) = nullptr;
};

struct MethodTable {
  std::string_view className;
  std::span<const Method> methods;
  const MethodTable* base = nullptr;

  const Method* Find(std::string_view name) const {
    for (const MethodTable* t = this; t; t = t->base)
      for (const Method& m : t->methods)
        if (m.name == name) return &m;
    return nullptr;
  }
  // The entry bound to `member`, searched in the same order as by name.
  template <typename F>
  const Method* FindMember(F member) const {
    for (const MethodTable* t = this; t; t = t->base)
      for (const Method& m : t->methods)
        if (m.memberType == &detail::kMemberType<F> && m.isMember(&member)) return &m;
    return nullptr;
  }
  // Whether this class is `cls` or derives from it: a walk of the base chain comparing
  // table addresses (each class has exactly one table).
  bool IsA(const MethodTable& cls) const {
    for (const MethodTable* t = this; t; t = t->base)
      if (t == &cls) return true;
    return false;
  }
  bool IsA(std::string_view cls) const {
    for (const MethodTable* t = this; t; t = t->base)
      if (t->className == cls) return true;
    return false;
  }
};

// Every class's table registers itself at start-up, so that a class name arriving as text
// (host messages, scripts) is turned into tables once and components are then matched by
// table address. Classes in different namespaces may share a name: all of them are kept.
struct ClassesNamed {
  static constexpr size_t kMax = 4;
  const MethodTable* tables[kMax] = {};
  size_t count = 0;
  bool Match(const MethodTable& cls) const {
    for (const MethodTable* t = &cls; t; t = t->base)
      for (size_t i = 0; i < count; ++i)
        if (t == tables[i]) return true;
    return false;
  }
};
ClassesNamed FindMethodTables(std::string_view className);
bool RegisterMethodTable(const MethodTable& table);

namespace detail {
template <typename F>
struct MemberTraits;
template <typename C>
struct MemberTraits<void (C::*)()> {
  using Class = C;
  static constexpr bool takesText = false;
};
template <typename C>
struct MemberTraits<void (C::*)(std::string_view)> {
  using Class = C;
  static constexpr bool takesText = true;
};
template <typename C>
struct MemberTraits<void (C::*)(const std::string&)> {
  using Class = C;
  static constexpr bool takesText = true;
};
}  // namespace detail

// One entry of a method table, bound to the member function `Fn`.
template <auto Fn>
constexpr Method Op(std::string_view name) {
  using F = decltype(Fn);
  using Traits = detail::MemberTraits<F>;
  using C = typename Traits::Class;
  constexpr auto isMember = [](const void* member) { return *static_cast<const F*>(member) == Fn; };
  if constexpr (Traits::takesText) {
    return Method{name,
                  [](Component& self, std::string_view arg) {
                    if constexpr (std::is_invocable_v<F, C&, std::string_view>)
                      (static_cast<C&>(self).*Fn)(arg);
                    else
                      (static_cast<C&>(self).*Fn)(std::string(arg));
                  },
                  true, &detail::kMemberType<F>, isMember};
  } else {
    return Method{name, [](Component& self, std::string_view) { (static_cast<C&>(self).*Fn)(); }, false,
                  &detail::kMemberType<F>, isMember};
  }
}

}  // namespace engine

// In the class body: declares the class's method table and its name.
#define ENGINE_COMPONENT(Class)                                                            \
 public:                                                                                   \
  using EngineComponentClass = Class;                                                      \
  static const ::engine::MethodTable& StaticMethods();                                     \
  const ::engine::MethodTable& Methods() const override { return Class::StaticMethods(); } \
                                                                                           \
 private:

// Entry for a member function reached by its own name.
#define ENGINE_OP(Class, Name) ::engine::Op<&Class::Name>(#Name)

// In the .cpp: defines the table of `Class` with the given entries, inheriting `Base`'s.
#define ENGINE_DEFINE_METHODS(Class, Base, ...)                                      \
  const ::engine::MethodTable& Class::StaticMethods() {                              \
    static const ::engine::Method kOps[] = {__VA_ARGS__};                            \
    static const ::engine::MethodTable kTable{#Class, kOps, &Base::StaticMethods()}; \
    return kTable;                                                                   \
  }                                                                                  \
  ENGINE_REGISTER_METHODS_(Class)

// In the .cpp: a class that offers no operations by name of its own.
#define ENGINE_DEFINE_NO_METHODS(Class, Base)                                      \
  const ::engine::MethodTable& Class::StaticMethods() {                            \
    static const ::engine::MethodTable kTable{#Class, {}, &Base::StaticMethods()}; \
    return kTable;                                                                 \
  }                                                                                \
  ENGINE_REGISTER_METHODS_(Class)

#define ENGINE_REGISTER_METHODS_(Class)                                \
  [[maybe_unused]] static const bool engineMethodsRegistered_##Class = \
      ::engine::RegisterMethodTable(Class::StaticMethods());
