// Drives the joints under its object from the `Animation` on the same object, after
// every per-frame step so that it shows the clip chosen this frame.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/RigDefinition.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {

class Animation;
class GameObject;
class Transform;

class RigPoser : public Component {
  ENGINE_COMPONENT(RigPoser)
 public:
  std::shared_ptr<const RigDefinition> rig;

  void Start() override;
  void LateUpdate() override;

  // Finds the joints (and the clip player) and records their rest rotations and
  // positions; done on first use. Returns whether every joint was found; missing
  // joints are skipped.
  bool Bind();
  bool bound() const { return bound_ == rig.get() && bound_ != nullptr; }
  // Shows `clip` at `time` at once, with no easing (previews, tests); false for an
  // unknown clip. The next frame goes back to following the clip player.
  bool ShowClip(std::string_view clip, float time);
  // The pose applied last (rest rotations not included).
  const RigPose& pose() const { return shown_; }
  Transform* joint(int index) const;

 private:
  void Apply();

  const RigDefinition* bound_ = nullptr;
  std::shared_ptr<const RigDefinition> keep_;  // the bound rig outlives the pointers into it
  // Handles, so a joint or clip player destroyed on its own is skipped rather than written.
  Ref<Animation> clips_;
  std::vector<Ref<GameObject>> joints_;
  std::vector<Quat> restRotations_;
  Vec3 rootRest_{};
  RigPose target_;  // the current clip's pose this frame
  RigPose from_;    // what was shown when the clip switched
  RigPose shown_;
  bool haveShown_ = false;
  const RigClip* lastClip_ = nullptr;  // the rig's own clip, so no name from elsewhere is kept
  float lastSinceSwitch_ = 0;
};

}  // namespace engine
