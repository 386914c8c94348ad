// Player of named clips (the classic one-clip-at-a-time animation component): play a clip
// by name, ask whether one is playing, set a clip's speed. Clip lengths and looping are
// content; the renderer poses the figure from the current clip and its time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

struct ClipInfo {
  std::string name;
  float length = 1;  // seconds at speed 1
  bool loop = false;
};

struct ClipSet {
  std::vector<ClipInfo> clips;
};

class Animation : public Component {
  ENGINE_COMPONENT(Animation)
 public:
  std::shared_ptr<const ClipSet> clips;
  // Clip played when the component first becomes active; empty for none.
  std::string playAutomatically;

  struct ClipState {
    const ClipInfo* info = nullptr;
    float speed = 1;
  };

  void Awake() override;
  void Start() override;
  void Update() override;

  // Starts the named clip from its start (its end when its speed is negative), stopping
  // the one before. Unknown names log an error and return false.
  bool Play(std::string_view clip);
  void Stop();
  bool IsPlaying(std::string_view clip) const;
  bool isPlaying() const { return playing_ != nullptr; }
  // Per-clip speed; unknown names log an error and return a dummy.
  ClipState& operator[](std::string_view clip);
  bool HasClip(std::string_view clip) const;

  // Current clip name (empty when none) and seconds into it; for the renderer and dumps.
  std::string_view currentClip() const { return playing_ ? std::string_view(playing_->info->name) : last_; }
  float time() const { return time_; }
  // The clip before the current one and how long ago it was switched, for blending.
  std::string_view previousClip() const { return previous_; }
  float sinceSwitch() const { return sinceSwitch_; }

 private:
  ClipState* Find(std::string_view clip);
  const ClipState* Find(std::string_view clip) const;
  // Takes up `clips` when it differs from the set bound (it may be set after Awake).
  void Sync();
  std::shared_ptr<const ClipSet> bound_;  // keeps the names last_ and previous_ view alive
  std::vector<ClipState> states_;
  ClipState* playing_ = nullptr;
  ClipState dummy_;
  std::string_view last_;
  std::string_view previous_;
  float time_ = 0;
  float sinceSwitch_ = 0;
};

}  // namespace engine
