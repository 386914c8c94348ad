/*
 * Each frame samples the clip that the Animation reports into target_, mixes it with from_ into
 * shown_ while a blend lasts, and writes shown_ to the joints. Binding has to come first, and
 * again when rig points at another definition, because it sizes the poses and joint lists that are
 * indexed together. Without a rig, a clip player or a matching clip, the frame leaves the joints
 * as they are.
 */
#include "engine/anim/RigPoser.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"

namespace engine {

ENGINE_DEFINE_NO_METHODS(RigPoser, Component)

namespace {

// Searches depth first and excludes the root itself; if a name occurs twice, the first one met in
// child order wins.
GameObject* FindInSubtree(const GameObject& root, std::string_view name) {
  for (GameObject* child : root.children()) {
    if (child->name() == name) return child;
    if (GameObject* found = FindInSubtree(*child, name)) return found;
  }
  return nullptr;
}

void CopyPose(const RigPose& from, RigPose& to) {
  std::copy(from.rotations.begin(),
            from.rotations.begin() + static_cast<std::ptrdiff_t>(std::min(from.rotations.size(), to.rotations.size())),
            to.rotations.begin());
  to.rootOffset = from.rootOffset;
}

}  // namespace

bool RigPoser::Bind() {
  bound_ = rig.get();
  // Owning the bound rig also keeps its address from being reused, so a new rig can't pass for the
  // bound one in bound().
  keep_ = rig;
  joints_.clear();
  restRotations_.clear();
  haveShown_ = false;
  lastClip_ = nullptr;
  lastSinceSwitch_ = 0;
  clips_ = GetComponent<Animation>();
  if (!rig) return false;
  bool all = true;
  for (const std::string& name : rig->joints) {
    GameObject* o = FindInSubtree(*gameObject(), name);
    all = all && o != nullptr;
    // A missing joint still gets an entry, so that indexes here match those of the rig and its
    // poses.
    joints_.emplace_back(o);
    restRotations_.push_back(o ? o->transform().localRotation() : Quat::Identity());
  }
  const int root = rig->rootJoint;
  rootRest_ = joint(root) ? joint(root)->localPosition() : Vec3{};
  target_ = rig->RestPose();
  from_ = target_;
  shown_ = target_;
  return all;
}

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
  if (clipName.empty()) return;
  const RigClip* clip = rig->FindClip(clipName);
  if (!clip) return;

  rig->Sample(*clip, clips->time(), target_);
  const float since = clips->sinceSwitch();
  // A drop in the time since the switch counts too: going from 0.8 to 0.02 restarts the easing
  // even though the clip is the same.
  const bool switched = clip != lastClip_ || since < lastSinceSwitch_;
  if (switched) {
    if (haveShown_) {
      // shown_ may itself be part-way through a blend; starting from it avoids a jump when one
      // switch interrupts another.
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
    // The weight eases in and out: with blendTime 0.12 and 0.03 seconds gone, w is 0.25 and the
    // weight about 0.156.
    RigDefinition::Blend(from_, target_, w * w * (3 - 2 * w), shown_);
  } else {
    CopyPose(target_, shown_);
  }
  haveShown_ = true;
  Apply();
}

bool RigPoser::ShowClip(std::string_view clip, float time) {
  if (!rig) return false;
  if (!bound()) Bind();
  const RigClip* c = rig->FindClip(clip);
  if (!c) return false;
  rig->Sample(*c, time, shown_);
  Apply();
  return true;
}

void RigPoser::Apply() {
  // Turns and offset are set from the recorded rest values, not added to the current ones, so
  // nothing builds up over frames.
  for (size_t i = 0; i < joints_.size(); ++i)
    if (Transform* t = joint(static_cast<int>(i))) t->SetLocalRotation(restRotations_[i] * shown_.rotations[i]);
  if (Transform* root = joint(rig->rootJoint)) root->SetLocalPosition(rootRest_ + shown_.rootOffset);
}

}  // namespace engine
