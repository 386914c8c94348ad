/*
 * Ties collider components to the solver. Enabling a collider registers it with the world's
 * PhysicsSystem, which keeps a table entry and a broad phase record under one shared id; disabling
 * it removes both. Boxes are derived from transforms, so Move, Raycast, CheckBoxTagged and
 * AfterUpdate each call Sync before they query. Move runs the solver and writes the result back to
 * the transform at once, while trigger contacts wait for AfterUpdate, which compares them with
 * those of the previous frame and calls OnTriggerEnter for the new ones.
 */
#include "engine/physics/PhysicsComponents.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/CharacterMove.h"
#include "engine/physics/Raycast.h"
#include "engine/physics/Triggers.h"

namespace engine {

ENGINE_DEFINE_NO_METHODS(Collider, Component)
ENGINE_DEFINE_NO_METHODS(RampCollider, Collider)
ENGINE_DEFINE_NO_METHODS(CharacterController, Collider)

// Keeps every active collider in a broad phase sorted along the track, moves character
// controllers through it, and after Update reports the trigger contacts that began this
// frame.
class PhysicsSystem final : public WorldSystem {
 public:
  explicit PhysicsSystem(World& world) : world_(world) {
    entries_.reserve(1024);
    broad_.Reserve(1024);
    movers_.reserve(16);
    found_.reserve(256);
    current_.reserve(256);
    previous_.reserve(256);
    fresh_.reserve(64);
  }

  void Register(Collider& c) {
    uint32_t id;
    if (!freeIds_.empty()) {
      id = freeIds_.back();
      freeIds_.pop_back();
    } else {
      id = static_cast<uint32_t>(entries_.size());
      entries_.push_back({});
      // Every collider may come free at once: the free list grows here, with the entries,
      // never when a collider is switched off.
      if (freeIds_.capacity() < entries_.capacity()) freeIds_.reserve(entries_.capacity());
    }
    Entry& e = entries_[id];
    e.collider = &c;
    e.box = BoxOf(c);
    // Starting with equal boxes makes the first sweep begin where the collider appeared, not at
    // the box of an empty entry.
    e.prevBox = e.box;
    c.id_ = id + 1;  // 0 means "not registered"
    broad_.Add(Describe(c, id, e.box));
  }

  void Unregister(Collider& c) {
    if (c.id_ == 0) return;
    uint32_t id = c.id_ - 1;
    c.id_ = 0;
    broad_.Remove(id);
    entries_[id] = {};
    freeIds_.push_back(id);
    // Ids are reused, so a pair left here would make the next collider given this id look as if it
    // were already touching, and its first contact would not be reported.
    auto involves = [id](const physics::ContactPair& p) { return p.mover == id || p.trigger == id; };
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(), involves), previous_.end());
  }

  // Brings every collider's box up to date with its object's transform.
  void Sync() {
    for (uint32_t id = 0; id < entries_.size(); ++id) {
      Entry& e = entries_[id];
      if (!e.collider) continue;
      physics::Aabb box = BoxOf(*e.collider);
      if (!(box == e.box)) {
        e.box = box;
        broad_.SetBox(id, box);
      }
    }
  }

  const physics::BroadPhase& broad() const { return broad_; }
  Collider* ColliderOf(uint32_t id) const { return id < entries_.size() ? entries_[id].collider : nullptr; }

  void SetBox(Collider& c, const physics::Aabb& box) {
    if (c.id_ == 0) return;
    entries_[c.id_ - 1].box = box;
    broad_.SetBox(c.id_ - 1, box);
  }

  void AfterUpdate(World&) override {
    Sync();
    movers_.clear();
    for (uint32_t id = 0; id < entries_.size(); ++id) {
      const Entry& e = entries_[id];
      // The region spans both ends of the frame's movement: a box at z -0.5 to 0.5 that went to
      // 9.5 to 10.5 gives -0.5 to 10.5, which includes a coin at 5.
      if (e.collider && e.collider->continuous) movers_.push_back({id, physics::Aabb::Union(e.prevBox, e.box)});
    }
    found_.clear();
    physics::FindTriggerContacts(broad_, movers_, found_);

    // Pairs are kept smaller id first; pairs of two colliders on one object do not count.
    current_.clear();
    for (physics::ContactPair p : found_) {
      if (p.mover == p.trigger) continue;
      // With the smaller id first, 7 touching 3 and 3 touching 7 become the same pair, which the
      // sort and unique below merge. From here on the field names no longer tell which side moved.
      if (p.mover > p.trigger) std::swap(p.mover, p.trigger);
      if (entries_[p.mover].collider->gameObject() == entries_[p.trigger].collider->gameObject()) continue;
      current_.push_back(p);
    }
    // Contacts between colliders that do not sweep hold until one of them goes away.
    for (const physics::ContactPair& p : previous_) {
      const Entry& a = entries_[p.mover];
      const Entry& b = entries_[p.trigger];
      if (a.collider && b.collider && !a.collider->continuous && !b.collider->continuous) current_.push_back(p);
    }
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end()), current_.end());
    fresh_.clear();
    physics::NewContacts(current_, previous_, fresh_);
    // Swapped before delivery, so a collider switched off by a handler has its pairs removed from
    // the list the next frame compares with.
    previous_.swap(current_);

    // Also done before delivery: a move made inside a handler belongs to the next frame's sweep.
    for (uint32_t id = 0; id < entries_.size(); ++id) entries_[id].prevBox = entries_[id].box;

    // Deliver to both sides; a contact may switch either side off (a coin taken).
    for (const physics::ContactPair& p : fresh_) {
      Deliver(p.mover, p.trigger);
      Deliver(p.trigger, p.mover);
    }
  }

 private:
  struct Entry {
    Collider* collider = nullptr;
    physics::Aabb box{};
    physics::Aabb prevBox{};
  };

  void Deliver(uint32_t to, uint32_t from) {
    Collider* self = ColliderOf(to);
    Collider* other = ColliderOf(from);
    if (!self || !other) return;
    GameObject* o = self->gameObject();
    ObjectId oid = o->Id();
    ObjectId otherId = other->gameObject()->Id();
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      if (!c->isActiveAndEnabled()) continue;
      world_.Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); });
      // Checked before o or other is used again, since the handler may have destroyed either
      // object. The last test also stops delivery when the other collider was switched off, even
      // if its id went to a new one.
      if (!world_.Resolve(oid) || !world_.Resolve(otherId) || ColliderOf(from) != other) return;
    }
  }

  static physics::Aabb BoxOf(const Collider& c) {
    physics::Aabb box;
    c.WorldBounds(box.min, box.max);
    return box;
  }

  // Kind, trigger flag and ramp height are read once, at registration; Sync refreshes only the
  // box.
  static physics::ColliderDesc Describe(const Collider& c, uint32_t id, const physics::Aabb& box) {
    physics::ColliderDesc d;
    d.id = id;
    d.box = box;
    d.kind = c.ShapeKindCode() == 1 ? physics::ShapeKind::Ramp : physics::ShapeKind::Box;
    d.trigger = c.isTrigger;
    d.rampLow = c.RampLow();
    return d;
  }

  World& world_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> freeIds_;
  physics::BroadPhase broad_;
  std::vector<physics::MoverSweep> movers_;
  std::vector<physics::ContactPair> found_, current_, previous_, fresh_;
};

namespace {
PhysicsSystem& SystemOf(const Component& c) { return c.world().GetOrCreateSystem<PhysicsSystem>(); }

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}  // namespace

void Collider::OnEnable() { SystemOf(*this).Register(*this); }
void Collider::OnDisable() { SystemOf(*this).Unregister(*this); }

void Collider::WorldBounds(Vec3& min, Vec3& max) const {
  const Transform& t = transform();
  uint64_t stamp = t.ChangeStamp();
  // center and size are public fields that can change without the transform's stamp moving, so
  // they are compared too.
  if (stamp != boundsStamp_ || !(center == boundsCenter_) || !(size == boundsSize_)) {
    Vec3 p, scale;
    Quat q;
    t.WorldTRS(p, q, scale);
    Vec3 c = p + q * Vec3::Scale(scale, center);
    // The absolute scale keeps min below max on a mirrored object: scale -2 and size 1 give a half
    // extent of 1, not -1.
    Vec3 half = Vec3::Scale(Abs(scale), size) * 0.5f;
    boundsMin_ = c - half;
    boundsMax_ = c + half;
    boundsStamp_ = stamp;
    boundsCenter_ = center;
    boundsSize_ = size;
  }
  min = boundsMin_;
  max = boundsMax_;
}

Vec3 Collider::WorldMin() const {
  Vec3 lo, hi;
  WorldBounds(lo, hi);
  return lo;
}

Vec3 Collider::WorldMax() const {
  Vec3 lo, hi;
  WorldBounds(lo, hi);
  return hi;
}

uint8_t CharacterController::Move(Vec3 motion) {
  PhysicsSystem& system = SystemOf(*this);
  system.Sync();
  Vec3 lo, hi;
  WorldBounds(lo, hi);
  // The solver keeps a skin gap under what the box stands on; lifting the box by that gap
  // puts its bottom exactly on the floor at rest, at the same height every landing.
  const Vec3 lift{0, skinWidth, 0};
  physics::CharacterBody body;
  // With a floor at 0 and a skin of 0.01, a falling box whose bottom is at 1 is solved from 1.01
  // and stops at 0.01; moved is then -1 and the bottom lands on 0.
  body.position = (lo + hi) * 0.5f + lift;
  body.halfExtents = (hi - lo) * 0.5f;
  body.grounded = grounded_;
  body.selfId = id_ == 0 ? physics::kNoCollider : id_ - 1;
  physics::MoveSettings settings;
  settings.skinWidth = skinWidth;
  settings.stepOffset = stepOffset;
  physics::MoveResult r = physics::MoveCharacter(system.broad(), body, motion, settings);
  Vec3 moved = r.position - body.position;  // the lift cancels out
  transform().SetPosition(transform().position() + moved);
  grounded_ = r.grounded;
  flags_ = r.flags;
  float dt = Time::deltaTime();
  // Taken from the distance covered, not the motion asked for, so a character held by a wall
  // reports no speed into it. A zero dt gives zero velocity instead of a division.
  velocity_ = dt > 0 ? moved / dt : Vec3{};
  system.SetBox(*this, {lo + moved, hi + moved});
  return flags_;
}

namespace Physics {
std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool includeTriggers) {
  World* w = World::Current();
  PhysicsSystem* system = w ? w->FindSystem<PhysicsSystem>() : nullptr;
  if (!system) return std::nullopt;
  system->Sync();
  auto hit = physics::Raycast(system->broad(), origin, direction, maxDistance,
                              includeTriggers ? physics::QueryFilter::All : physics::QueryFilter::Solids);
  if (!hit) return std::nullopt;
  return RaycastHit{system->ColliderOf(hit->id), hit->distance, hit->point};
}

bool CheckBoxTagged(Vec3 min, Vec3 max, std::string_view tag) {
  World* w = World::Current();
  PhysicsSystem* system = w ? w->FindSystem<PhysicsSystem>() : nullptr;
  if (!system) return false;
  system->Sync();
  bool found = false;
  system->broad().ForEachOverlap({min, max}, physics::QueryFilter::All, [&](const physics::ColliderDesc& c) {
    const Collider* collider = system->ColliderOf(c.id);
    // ForEachOverlap has no early exit, so found only skips the tag comparison for the rest.
    // Bounding boxes are what is tested, so the air above a ramp's slope counts.
    if (!found && collider && collider->gameObject()->tag() == tag) found = true;
  });
  return found;
}
}  // namespace Physics

}  // namespace engine
