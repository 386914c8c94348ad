// Animation state machine of one object: named bool and float parameters, named states
// each with a playback speed, and transitions on parameter conditions. What a state looks
// like is content; the renderer reads the current state, its clip and its time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

struct AnimatorCondition {
  std::string parameter;
  bool value = true;  // bool parameter must equal this
};

struct AnimatorTransition {
  std::string from;  // state name, or "Any" for any state but the target
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
};

struct AnimatorState {
  std::string name;
  std::string clip;  // clip the renderer poses from; defaults to the state's name
  float speed = 1;   // playback speed of the state
  bool loop = true;
  float length = 1;  // seconds at speed 1
};

// Shared description of a state machine (content).
struct AnimatorController {
  std::string name;
  std::vector<std::string> boolParameters;
  std::vector<std::string> floatParameters;
  std::vector<AnimatorState> states;  // the first is the entry state
  std::vector<AnimatorTransition> transitions;
};

class Animator : public Component {
  ENGINE_COMPONENT(Animator)
 public:
  std::shared_ptr<const AnimatorController> controller;
  // Playback speed of the whole machine (multiplies the state's speed); may be negative
  // to play backwards.
  float speed = 1;

  void Awake() override;
  void Update() override;

  // Unknown parameter names log an error and change nothing.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const;
  // Jumps to the named state (from its start, or its end when playing backwards).
  void Play(std::string_view stateName);

  const std::string& currentState() const { return current_; }
  // Seconds into the current state (follows speed), and 0..1 of its length.
  float stateTime() const { return stateTime_; }
  float normalizedTime() const;
  // For snapshots: every bool parameter and every float parameter, in declared order.
  const std::vector<std::pair<std::string, bool>>& bools() const { return bools_; }
  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

 private:
  const AnimatorState* FindState(std::string_view name) const;
  void EnterState(const AnimatorState& s);
  // Takes up `controller` when it differs from the one bound (it may be set after Awake).
  void Sync();
  bool ReadyFor(std::string_view what, std::string_view name) const;
  bool Holds(const AnimatorTransition& t) const;
  std::shared_ptr<const AnimatorController> bound_;
  const AnimatorState* state_ = nullptr;
  std::vector<std::pair<std::string, bool>> bools_;
  std::vector<std::pair<std::string, float>> floats_;
  std::string current_;
  float stateTime_ = 0;
};

}  // namespace engine
