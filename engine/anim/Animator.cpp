/*
 * Runs a state machine whose transitions test bool parameters. Sync takes up the shared
 * controller, resets the parameters and enters the first state; the setters and Play call it
 * first, so a controller assigned late works at once. Update takes at most one transition and then
 * advances the time of the resulting state, so a state entered in this frame also gets this
 * frame's step. Float parameters are stored and read back, but no transition tests them.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

ENGINE_DEFINE_METHODS(Animator, Component, ENGINE_OP(Animator, Play))

namespace {

constexpr std::string_view kAnyState = "Any";

std::string Where(const Component& c) {
  std::string where = "animator on '";
  where += c.gameObject() ? c.gameObject()->name() : std::string("?");
  where += "'";
  return where;
}

// Gives a pointer into the vector, valid until Sync rebuilds it. With duplicate names the first
// entry is used.
template <typename Value>
Value* Lookup(std::vector<std::pair<std::string, Value>>& params, std::string_view name) {
  for (auto& p : params)
    if (p.first == name) return &p.second;
  return nullptr;
}

template <typename Value>
const Value* Lookup(const std::vector<std::pair<std::string, Value>>& params, std::string_view name) {
  for (const auto& p : params)
    if (p.first == name) return &p.second;
  return nullptr;
}

bool Declares(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void Animator::Awake() { Sync(); }

void Animator::Sync() {
  // The same controller pointer keeps the state and parameters; another one discards them all.
  // `state_` points into the controller, which `bound_` keeps alive.
  if (bound_ == controller) return;
  bound_ = controller;
  bools_.clear();
  floats_.clear();
  state_ = nullptr;
  current_.clear();
  stateTime_ = 0;
  if (!bound_) return;

  const AnimatorController& c = *bound_;
  bools_.reserve(c.boolParameters.size());
  for (const std::string& name : c.boolParameters) bools_.emplace_back(name, false);
  floats_.reserve(c.floatParameters.size());
  for (const std::string& name : c.floatParameters) floats_.emplace_back(name, 0.0f);

  // Broken references are reported once here; Update then treats them as never holding,
  // so a content mistake costs one line, not one per frame.
  for (const AnimatorTransition& t : c.transitions) {
    if (t.from != kAnyState && !FindState(t.from))
      Debug::LogError(Where(*this) + ": controller '" + c.name + "' has a transition from unknown state '" + t.from +
                      "'");
    if (!FindState(t.to))
      Debug::LogError(Where(*this) + ": controller '" + c.name + "' has a transition to unknown state '" + t.to + "'");
    for (const AnimatorCondition& cond : t.conditions)
      if (!Declares(c.boolParameters, cond.parameter))
        Debug::LogError(Where(*this) + ": controller '" + c.name + "' has a condition on unknown bool parameter '" +
                        cond.parameter + "'");
  }
  // Without states `state_` stays null and Update does nothing, though the parameters can still be
  // set and read.
  if (c.states.empty()) {
    Debug::LogError(Where(*this) + ": controller '" + c.name + "' has no states");
    return;
  }
  EnterState(c.states.front());
}

const AnimatorState* Animator::FindState(std::string_view name) const {
  if (!bound_) return nullptr;
  for (const AnimatorState& s : bound_->states)
    if (s.name == name) return &s;
  return nullptr;
}

// The sign of both speeds together picks the start. For length 2, speeds -1 and 1 start at 2,
// while -1 and -1 run forwards from 0. The sign is read only on entry: a later change carries on
// from the current time.
void Animator::EnterState(const AnimatorState& s) {
  state_ = &s;
  current_ = s.name;
  // Playing backwards starts from the end so that the state still plays through once.
  stateTime_ = s.speed * speed < 0 ? std::max(0.0f, s.length) : 0.0f;
}

bool Animator::Holds(const AnimatorTransition& t) const {
  // A transition without conditions holds at once, and an undeclared parameter makes its
  // transition fail whatever value it asks for.
  for (const AnimatorCondition& cond : t.conditions) {
    const bool* value = Lookup(bools_, cond.parameter);
    if (!value || *value != cond.value) return false;
  }
  return true;
}

void Animator::Update() {
  Sync();
  if (!state_) return;

  // The first transition that holds wins, even one into the current state, which then
  // does nothing: an earlier transition (say Any -> Dead) keeps its state against the
  // later ones for as long as its conditions hold.
  for (const AnimatorTransition& t : bound_->transitions) {
    if (t.from != kAnyState && t.from != state_->name) continue;
    if (!Holds(t)) continue;
    const AnimatorState* next = FindState(t.to);
    // An unknown target does not use up the frame's transition; later ones still get their chance.
    if (!next) continue;
    if (next != state_) EnterState(*next);
    // One transition a frame: going from A through B to C takes two updates, even if both
    // conditions already hold.
    break;
  }

  const float length = state_->length;
  // Written as a negation so that a NaN length also ends here, before it reaches fmod or clamp.
  if (!(length > 0)) {
    stateTime_ = 0;
    return;
  }
  stateTime_ += Time::deltaTime() * state_->speed * speed;
  if (state_->loop) {
    // fmod keeps the sign of the time. With length 2, 2.2 becomes 0.2, while -0.1 stays negative
    // and needs the length added to give 1.9.
    stateTime_ = std::fmod(stateTime_, length);
    if (stateTime_ < 0) stateTime_ += length;
    if (stateTime_ >= length) stateTime_ = 0;  // -tiny + length rounds up to length
  } else {
    // A one-shot state holds its end and stays current; only a transition, Play or another
    // controller leaves it.
    stateTime_ = std::clamp(stateTime_, 0.0f, length);
  }
}

// A one-shot state reaches 1 at its end, or 0 when played backwards. Without a state or a positive
// length the result is 0, which also avoids dividing by zero.
float Animator::normalizedTime() const {
  if (!state_ || !(state_->length > 0)) return 0;
  return stateTime_ / state_->length;
}

// Reports a missing controller for the named call; true when one is there.
bool Animator::ReadyFor(std::string_view what, std::string_view name) const {
  if (controller) return true;
  Debug::LogError(Where(*this) + " has no controller; " + std::string(what) + " '" + std::string(name) +
                  "' is ignored");
  return false;
}

void Animator::SetBool(std::string_view name, bool value) {
  // Must come before the write: a Sync left for the next Update would reset the new value to its
  // default. It also makes `bound_` equal to `controller`, so once ReadyFor passes, `bound_` is
  // not null below.
  Sync();
  if (!ReadyFor("bool parameter", name)) return;
  if (bool* p = Lookup(bools_, name)) {
    *p = value;
    return;
  }
  Debug::LogError(Where(*this) + ": controller '" + bound_->name + "' has no bool parameter '" + std::string(name) +
                  "'");
}

void Animator::SetFloat(std::string_view name, float value) {
  Sync();
  if (!ReadyFor("float parameter", name)) return;
  if (float* p = Lookup(floats_, name)) {
    *p = value;
    return;
  }
  Debug::LogError(Where(*this) + ": controller '" + bound_->name + "' has no float parameter '" + std::string(name) +
                  "'");
}

bool Animator::GetBool(std::string_view name) const {
  if (!ReadyFor("bool parameter", name)) return false;
  // A controller set since the last call has not been taken up yet: its values are all
  // still the defaults.
  if (bound_ == controller) {
    // An undeclared name falls through to the error below.
    if (const bool* p = Lookup(bools_, name)) return *p;
  } else if (Declares(controller->boolParameters, name)) {
    return false;
  }
  Debug::LogError(Where(*this) + ": controller '" + controller->name + "' has no bool parameter '" + std::string(name) +
                  "'");
  return false;
}

// Follows GetBool: a declared float of a controller not yet taken up reads as 0, and an unknown
// name logs an error.
float Animator::GetFloat(std::string_view name) const {
  if (!ReadyFor("float parameter", name)) return 0;
  if (bound_ == controller) {
    if (const float* p = Lookup(floats_, name)) return *p;
  } else if (Declares(controller->floatParameters, name)) {
    return 0;
  }
  Debug::LogError(Where(*this) + ": controller '" + controller->name + "' has no float parameter '" +
                  std::string(name) + "'");
  return 0;
}

// Asks the assigned controller directly, so it is right even before Sync, and it logs nothing for
// an unknown name.
bool Animator::HasParameter(std::string_view name) const {
  return controller && (Declares(controller->boolParameters, name) || Declares(controller->floatParameters, name));
}

// Skips the conditions and restarts the state even if it is already current, which a transition
// does not do. The next Update may leave it at once if a transition out of it holds.
void Animator::Play(std::string_view stateName) {
  Sync();
  if (!ReadyFor("state", stateName)) return;
  if (const AnimatorState* s = FindState(stateName)) {
    EnterState(*s);
    return;
  }
  Debug::LogError(Where(*this) + ": controller '" + bound_->name + "' has no state '" + std::string(stateName) + "'");
}

}  // namespace engine
