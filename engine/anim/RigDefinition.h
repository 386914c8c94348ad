// A jointed figure's rig as content data, shared by every figure built the same way: it
// names the joints and keys their turns per clip, and samples and blends poses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

// One key: each joint's turn (Euler degrees, applied on top of the joint's own rest
// rotation) and the root joint's shift from its rest position.
struct RigKey {
  float time = 0;
  std::vector<Vec3> euler;  // one per joint, in the rig's joint order
  Vec3 rootOffset{};
};

struct RigClip {
  std::string name;
  // Looping clips ease from their last key back to the first over the rest of `length`,
  // so a cycle needs no repeated closing key.
  float length = 1;
  bool loop = false;
  // Smooth: a curve through the keys (no corner at each key); otherwise straight lines.
  bool smooth = true;
  std::vector<RigKey> keys;  // in time order
};

// A sampled pose: one local rotation per joint (rest rotation not included) and the
// root's shift.
struct RigPose {
  std::vector<Quat> rotations;
  Vec3 rootOffset{};
};

class RigDefinition {
 public:
  // Child-object names, looked up once in the posed object's subtree.
  std::vector<std::string> joints;
  // The joint that takes the keys' root offset (bob, crouch, fall); -1 for none. It is a
  // joint rather than the posed object itself, so the figure never moves what it hangs on.
  int rootJoint = 0;
  // How long a switch of clip takes to ease from the pose shown before it.
  float blendTime = 0.12f;
  std::vector<RigClip> clips;

  int JointIndex(std::string_view name) const;
  const RigClip* FindClip(std::string_view name) const;
  // A pose of the right size holding every joint at rest.
  RigPose RestPose() const;
  // Samples `clip` at `time` (clamped to the clip, wrapped when it loops) into `out`,
  // which must already be sized for this rig; never allocates.
  void Sample(const RigClip& clip, float time, RigPose& out) const;
  // False (and `out` untouched) for an unknown clip.
  bool Sample(std::string_view clip, float time, RigPose& out) const;
  // Eases `from` towards `to`: weight 0 gives `from`, 1 gives `to`; turns take the short
  // way round, so a clip that ends a full spin blends without spinning back.
  static void Blend(const RigPose& from, const RigPose& to, float weight, RigPose& out);
};

}  // namespace engine
