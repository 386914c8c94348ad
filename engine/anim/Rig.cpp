/*
 * Poses a figure's joints from keyed clips. Sample turns a clip and a time into one rotation per
 * joint plus a root offset, and Blend mixes two such poses. On each LateUpdate the poser reads the
 * clip, its time and the time since the switch from the Animation component, eases from the pose
 * shown before, and applies the result on top of the rest pose taken in Bind. Rig joints, pose
 * rotations and bound objects are matched by index, so their order must agree.
 */
#include "engine/anim/Rig.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"

namespace engine {

ENGINE_DEFINE_NO_METHODS(RigPoser, Component)

namespace {

// A key may list fewer joints than the rig; the others get zero angles and so stay at rest.
Vec3 EulerOf(const RigKey& key, size_t joint) { return joint < key.euler.size() ? key.euler[joint] : Vec3{}; }

// Cubic Hermite with tangents scaled to the segment, so that uneven key spacing keeps
// the speed continuous across a key.
Vec3 Hermite(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t0, float t1, float t2, float t3, float u) {
  const float span = t2 - t1;
  const float d1 = t2 - t0, d2 = t3 - t1;
  // The slope across both neighbours, scaled to this segment. With keys at times 0, 1 and 3 and
  // values p0 = 0 and p2 = 6, the tangent at p1 is 6 * 2 / 3 = 4. Neighbours at the same time give
  // a zero tangent instead of a division by zero.
  const Vec3 m1 = d1 > 1e-6f ? (p2 - p0) * (span / d1) : Vec3{};
  const Vec3 m2 = d2 > 1e-6f ? (p3 - p1) * (span / d2) : Vec3{};
  const float u2 = u * u, u3 = u2 * u;
  // At u = 0 only p1 has weight and at u = 1 only p2, so the curve passes through its keys.
  const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  return p1 * h00 + m1 * h10 + p2 * h01 + m2 * h11;
}

// Searches depth first and leaves out the root itself. If a name occurs twice, the first one met
// in that order is used.
GameObject* FindInSubtree(const GameObject& root, std::string_view name) {
  for (GameObject* child : root.children()) {
    if (child->name() == name) return child;
    if (GameObject* found = FindInSubtree(*child, name)) return found;
  }
  return nullptr;
}

// Copies only as many rotations as both poses have and never resizes the target.
void CopyPose(const RigPose& from, RigPose& to) {
  std::copy(from.rotations.begin(),
            from.rotations.begin() + static_cast<std::ptrdiff_t>(std::min(from.rotations.size(), to.rotations.size())),
            to.rotations.begin());
  to.rootOffset = from.rootOffset;
}

}  // namespace

int RigDefinition::JointIndex(std::string_view name) const {
  for (size_t i = 0; i < joints.size(); ++i)
    if (joints[i] == name) return static_cast<int>(i);
  return -1;
}

const RigClip* RigDefinition::FindClip(std::string_view name) const {
  for (const RigClip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

// Rotations are applied on top of the rest pose, so identity means no change from it.
RigPose RigDefinition::RestPose() const {
  RigPose p;
  p.rotations.assign(joints.size(), Quat::Identity());
  return p;
}

void RigDefinition::Sample(const RigClip& clip, float time, RigPose& out) const {
  // The caller sizes `out`; rotations beyond the rig's joints are left as they were.
  const size_t jointCount = std::min(out.rotations.size(), joints.size());
  const int n = static_cast<int>(clip.keys.size());
  if (n == 0) {
    std::fill(out.rotations.begin(), out.rotations.begin() + static_cast<std::ptrdiff_t>(jointCount), Quat::Identity());
    out.rootOffset = {};
    return;
  }
  auto setKey = [&](const RigKey& k) {
    for (size_t j = 0; j < jointCount; ++j) out.rotations[j] = Quat::Euler(EulerOf(k, j));
    out.rootOffset = k.rootOffset;
  };
  // An infinite time would turn into NaN in fmod, and NaN would fail every comparison in the key
  // search.
  if (!std::isfinite(time)) time = 0;
  const bool loop = clip.loop && clip.length > 0 && n > 1;
  if (n == 1) return setKey(clip.keys[0]);

  // Keys on one unbroken time line: a looping clip's keys repeat every `length`; a
  // one-shot clip's ends are held, with made-up neighbours as far out as the end span.
  auto keyAt = [&](int k) -> const RigKey& {
    // The remainder of a negative number is negative in C++, hence the second step: with n = 4, k
    // = -1 gives -1, then 3, the last key.
    if (loop) return clip.keys[static_cast<size_t>(((k % n) + n) % n)];
    return clip.keys[static_cast<size_t>(std::clamp(k, 0, n - 1))];
  };
  auto timeAt = [&](int k) -> float {
    if (loop) {
      const int wrapped = ((k % n) + n) % n;
      // With n = 4, k = -1 gives wrapped 3 and cycles -1, so a last key at 0.75 of a clip of
      // length 1 lands at -0.25.
      const int cycles = (k - wrapped) / n;
      return clip.keys[static_cast<size_t>(wrapped)].time + static_cast<float>(cycles) * clip.length;
    }
    if (k < 0) return clip.keys[0].time - static_cast<float>(-k) * (clip.keys[1].time - clip.keys[0].time);
    if (k >= n)
      return clip.keys[static_cast<size_t>(n - 1)].time +
             static_cast<float>(k - n + 1) *
                 (clip.keys[static_cast<size_t>(n - 1)].time - clip.keys[static_cast<size_t>(n - 2)].time);
    return clip.keys[static_cast<size_t>(k)].time;
  };

  float t = time;
  if (loop) {
    t = std::fmod(t, clip.length);
    if (t < 0) t += clip.length;
  } else {
    if (t <= clip.keys[0].time) return setKey(clip.keys[0]);
    if (t >= clip.keys[static_cast<size_t>(n - 1)].time) return setKey(clip.keys[static_cast<size_t>(n - 1)]);
  }
  // The segment [i, i + 1] holding t; i is -1 before a looping clip's first key.
  int i = -1;
  // Relies on keys in ascending time. Where several share a time, the last of them starts the
  // segment.
  for (int k = 0; k < n; ++k)
    if (clip.keys[static_cast<size_t>(k)].time <= t) i = k;
  const float t1 = timeAt(i), t2 = timeAt(i + 1);
  const float span = t2 - t1;
  const float u = span > 1e-6f ? std::clamp((t - t1) / span, 0.0f, 1.0f) : 1.0f;
  const RigKey& k0 = keyAt(i - 1);
  const RigKey& k1 = keyAt(i);
  const RigKey& k2 = keyAt(i + 1);
  const RigKey& k3 = keyAt(i + 2);
  // Both branches interpolate the angles and only then build the rotation, so a large change
  // between two keys turns as far as its numbers say instead of taking the shortest way.
  if (clip.smooth) {
    const float t0 = timeAt(i - 1), t3 = timeAt(i + 2);
    for (size_t j = 0; j < jointCount; ++j)
      out.rotations[j] =
          Quat::Euler(Hermite(EulerOf(k0, j), EulerOf(k1, j), EulerOf(k2, j), EulerOf(k3, j), t0, t1, t2, t3, u));
    out.rootOffset = Hermite(k0.rootOffset, k1.rootOffset, k2.rootOffset, k3.rootOffset, t0, t1, t2, t3, u);
  } else {
    for (size_t j = 0; j < jointCount; ++j)
      out.rotations[j] = Quat::Euler(Vec3::Lerp(EulerOf(k1, j), EulerOf(k2, j), u));
    out.rootOffset = Vec3::Lerp(k1.rootOffset, k2.rootOffset, u);
  }
}

// For an unknown clip `out` is left untouched.
bool RigDefinition::Sample(std::string_view clip, float time, RigPose& out) const {
  const RigClip* c = FindClip(clip);
  if (!c) return false;
  Sample(*c, time, out);
  return true;
}

void RigDefinition::Blend(const RigPose& from, const RigPose& to, float weight, RigPose& out) {
  const float w = std::clamp(weight, 0.0f, 1.0f);
  const size_t n = std::min({from.rotations.size(), to.rotations.size(), out.rotations.size()});
  for (size_t i = 0; i < n; ++i) {
    const Quat a = from.rotations[i];
    Quat b = to.rotations[i];
    // A quaternion and its negative are the same rotation. A negative dot product means the mix
    // would go the long way round, so one side is flipped. The mix is shorter than unit length,
    // hence the normalizing.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    out.rotations[i] =
        Quat{a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w, a.w + (b.w - a.w) * w}.Normalized();
  }
  out.rootOffset = Vec3::Lerp(from.rootOffset, to.rootOffset, w);
}

bool RigPoser::Bind() {
  bound_ = rig.get();
  keep_ = rig;
  joints_.clear();
  restRotations_.clear();
  haveShown_ = false;
  lastClip_ = nullptr;
  lastSinceSwitch_ = 0;
  clips_ = GetComponent<Animation>();
  if (!rig) return false;
  bool all = true;
  // A joint without an object still gets an entry, which keeps the indices in step with the rig.
  // The result is then false, but the joints that were found work.
  for (const std::string& name : rig->joints) {
    GameObject* o = FindInSubtree(*gameObject(), name);
    all = all && o != nullptr;
    joints_.emplace_back(o);
    // The rotation at this moment becomes the rest pose, so binding a figure that is already posed
    // would build that pose into everything applied later.
    restRotations_.push_back(o ? o->transform().localRotation() : Quat::Identity());
  }
  const int root = rig->rootJoint;
  rootRest_ = joint(root) ? joint(root)->localPosition() : Vec3{};
  // Gives all three poses their size; sampling, blending and copying rely on it.
  target_ = rig->RestPose();
  from_ = target_;
  shown_ = target_;
  return all;
}

// Null for an index out of range, including the -1 of an unknown joint name, and for a joint
// without an object.
Transform* RigPoser::joint(int index) const {
  if (index < 0 || index >= static_cast<int>(joints_.size())) return nullptr;
  GameObject* o = joints_[static_cast<size_t>(index)].get();
  return o ? &o->transform() : nullptr;
}

void RigPoser::Start() {
  if (rig && !bound()) Bind();
}

void RigPoser::LateUpdate() {
  if (!rig) return;
  if (!bound()) Bind();
  Animation* clips = clips_.get();
  if (!clips) return;
  const std::string_view clipName = clips->currentClip();
  // Returning here leaves the joints as they were last posed.
  if (clipName.empty()) return;
  const RigClip* clip = rig->FindClip(clipName);
  if (!clip) return;

  rig->Sample(*clip, clips->time(), target_);
  const float since = clips->sinceSwitch();
  // The second test catches a replay of the same clip: the time since the switch falls, say from
  // 0.8 to 0.02, while the clip pointer stays the same.
  const bool switched = clip != lastClip_ || since < lastSinceSwitch_;
  if (switched) {
    if (haveShown_) {
      // Starts from the pose on show, even halfway through another blend, so an interrupted blend
      // does not jump.
      CopyPose(shown_, from_);
    } else if (const RigClip* previous = rig->FindClip(clips->previousClip())) {
      // Nothing shown yet (the figure just woke): ease from where the clip before ended.
      rig->Sample(*previous, previous->loop ? 0.0f : previous->length, from_);
    } else {
      CopyPose(target_, from_);
    }
  }
  lastClip_ = clip;
  lastSinceSwitch_ = since;

  const float w = rig->blendTime > 0 ? std::clamp(since / rig->blendTime, 0.0f, 1.0f) : 1.0f;
  if (w < 1) {
    // Smooths the weight so that the blend starts and ends gently: 0.25 becomes 0.0625 * 2.5,
    // about 0.16.
    RigDefinition::Blend(from_, target_, w * w * (3 - 2 * w), shown_);
  } else {
    CopyPose(target_, shown_);
  }
  haveShown_ = true;
  Apply();
}

// Shows the pose at once, without the Animation component or a blend. The next LateUpdate that
// finds a clip to play replaces it.
bool RigPoser::ShowClip(std::string_view clip, float time) {
  if (!rig) return false;
  if (!bound()) Bind();
  const RigClip* c = rig->FindClip(clip);
  if (!c) return false;
  rig->Sample(*c, time, shown_);
  Apply();
  return true;
}

// Puts the pose on top of the stored rest values rather than the current ones, so repeated calls
// do not add up. Only the root joint is moved; the others just turn.
void RigPoser::Apply() {
  for (size_t i = 0; i < joints_.size(); ++i)
    if (Transform* t = joint(static_cast<int>(i))) t->SetLocalRotation(restRotations_[i] * shown_.rotations[i]);
  if (Transform* root = joint(rig->rootJoint)) root->SetLocalPosition(rootRest_ + shown_.rootOffset);
}

}  // namespace engine
