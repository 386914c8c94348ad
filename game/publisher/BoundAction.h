// An action one component hands another to run later (the ad manager's completion,
// failure and reply actions): a method of a live component. It does nothing once that
// component is gone, and two actions are equal when they name the same method of the
// same component.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace brisko {

template <typename... Args>
class BoundAction {
 public:
  BoundAction() = default;
  BoundAction(std::nullptr_t) {}

  // `Fn` is a member of C: `AdAction::Of<&PurchaseCoins::OnVideoWatched>(*this)`.
  template <auto Fn, typename C>
  static BoundAction Of(C& target) {
    BoundAction a;
    a.target_ = static_cast<engine::Component*>(&target);
    a.fn_ = [](engine::Component& c, Args... args) { (static_cast<C&>(c).*Fn)(args...); };
    a.key_ = &kKey<Fn>;
    return a;
  }

  // Set, whether or not its component still lives.
  explicit operator bool() const { return fn_ != nullptr; }
  bool alive() const { return fn_ && target_.get(); }
  // Runs the action; false when it is unset or its component has been destroyed.
  bool operator()(Args... args) const {
    engine::Component* c = fn_ ? target_.get() : nullptr;
    if (!c) return false;
    fn_(*c, args...);
    return true;
  }
  bool operator==(const BoundAction& o) const { return key_ == o.key_ && target_.id() == o.target_.id(); }

 private:
  // One address per bound method: what tells two methods of one component apart.
  template <auto Fn>
  static constexpr char kKey = 0;

  engine::Ref<engine::Component> target_;
  void (*fn_)(engine::Component&, Args...) = nullptr;
  const void* key_ = nullptr;
};

using AdAction = BoundAction<>;
using AdTextAction = BoundAction<std::string_view>;

}  // namespace brisko
