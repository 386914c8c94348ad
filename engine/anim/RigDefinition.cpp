/*
 * Turns a clip's keyed Euler angles into joint quaternions for one moment in time, and mixes two
 * finished poses. Sampling finds the two keys around the time, interpolates their angles as plain
 * vectors and only then builds quaternions, so a keyed turn of 360 degrees really goes round.
 * Blending works on the quaternions instead. Both write into a pose the caller has already sized,
 * touch just the joints that every size involved covers, and keep no state between calls.
 */
#include "engine/anim/RigDefinition.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A key may list fewer joints than the rig has; those it leaves out count as zero turn.
Vec3 EulerOf(const RigKey& key, size_t joint) { return joint < key.euler.size() ? key.euler[joint] : Vec3{}; }

// Cubic Hermite with tangents scaled to the segment, so that uneven key spacing keeps
// the speed continuous across a key.
Vec3 Hermite(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t0, float t1, float t2, float t3, float u) {
  const float span = t2 - t1;
  const float d1 = t2 - t0, d2 = t3 - t1;
  // The tangent is the slope between the point's two neighbours times this segment's length: with
  // t0, t1, t2 at 0, 1, 3 it is (p2 - p0) * 2/3. Neighbours at practically the same time give a
  // zero tangent rather than a division by zero.
  const Vec3 m1 = d1 > 1e-6f ? (p2 - p0) * (span / d1) : Vec3{};
  const Vec3 m2 = d2 > 1e-6f ? (p3 - p1) * (span / d2) : Vec3{};
  const float u2 = u * u, u3 = u2 * u;
  const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  return p1 * h00 + m1 * h10 + p2 * h01 + m2 * h11;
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

RigPose RigDefinition::RestPose() const {
  RigPose p;
  p.rotations.assign(joints.size(), Quat::Identity());
  return p;
}

void RigDefinition::Sample(const RigClip& clip, float time, RigPose& out) const {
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
  // fmod of an infinity is NaN, and NaN fails each comparison below, so such a time is read as 0.
  if (!std::isfinite(time)) time = 0;
  const bool loop = clip.loop && clip.length > 0 && n > 1;
  if (n == 1) return setKey(clip.keys[0]);

  // Keys on one unbroken time line: a looping clip's keys repeat every `length`; a
  // one-shot clip's ends are held, with made-up neighbours as far out as the end span.
  auto keyAt = [&](int k) -> const RigKey& {
    // The second modulo keeps the index from going negative: with n = 4, k = -1 gives 3 and k = 5
    // gives 1.
    if (loop) return clip.keys[static_cast<size_t>(((k % n) + n) % n)];
    return clip.keys[static_cast<size_t>(std::clamp(k, 0, n - 1))];
  };
  auto timeAt = [&](int k) -> float {
    if (loop) {
      const int wrapped = ((k % n) + n) % n;
      // With 4 keys and length 1, k = -1 is key 3 in cycle -1, one second before its own time, and
      // k = 4 is key 0 one second after.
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
    // fmod keeps the sign of its input: with length 2, a time of -0.5 stays -0.5 and becomes 1.5
    // here.
    if (t < 0) t += clip.length;
  } else {
    // Past these two returns t lies strictly between the first and last key, so both ends of the
    // segment are real keys.
    if (t <= clip.keys[0].time) return setKey(clip.keys[0]);
    if (t >= clip.keys[static_cast<size_t>(n - 1)].time) return setKey(clip.keys[static_cast<size_t>(n - 1)]);
  }
  // The segment [i, i + 1] holding t; i is -1 before a looping clip's first key.
  int i = -1;
  for (int k = 0; k < n; ++k)
    if (clip.keys[static_cast<size_t>(k)].time <= t) i = k;
  const float t1 = timeAt(i), t2 = timeAt(i + 1);
  const float span = t2 - t1;
  // In a looping clip of length 1 with keys at 0.2 and 0.8, t = 0.1 gives i = -1, a segment from
  // -0.2 to 0.2 and u = 0.75.
  const float u = span > 1e-6f ? std::clamp((t - t1) / span, 0.0f, 1.0f) : 1.0f;
  const RigKey& k0 = keyAt(i - 1);
  const RigKey& k1 = keyAt(i);
  const RigKey& k2 = keyAt(i + 1);
  const RigKey& k3 = keyAt(i + 2);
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
    // A quaternion and its negation are the same rotation. A negative dot product means the pair
    // is the long way apart, and mixing it unflipped could pass close to zero length, where
    // normalizing has no useful result.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    out.rotations[i] =
        Quat{a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w, a.z + (b.z - a.z) * w, a.w + (b.w - a.w) * w}.Normalized();
  }
  out.rootOffset = Vec3::Lerp(from.rootOffset, to.rootOffset, w);
}

}  // namespace engine
