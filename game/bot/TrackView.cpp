/*
 * Turns the live scene into the plain data the bot plans on. Look copies the runner's state and
 * tuning into the runner model, then rebuilds the track shape from the switched-on pool objects
 * within range and lays ground beneath them. Collider shapes are read once per pool by ReadKind
 * and kept relative to the object, so later looks only shift boxes. Solid colliders become bodies,
 * and tagged triggers become zones.
 */
#include "game/bot/TrackView.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/core/Game.h"
#include "game/core/GameManager.h"
#include "game/core/ObjectPoolingManager.h"
#include "game/core/Tags.h"
#include "game/runner/PlayerPowerManager.h"
#include "game/runner/PlayerScript.h"

namespace brisko::bot {

using engine::Vec3;
using engine::physics::Aabb;

namespace {

// The platforms' top is the ground at height 0, as wide as the track.
constexpr float kGroundHalfWidth = 15;
constexpr float kGroundPiece = 40;

// Leaves `kind` untouched when the tag names no zone, and ReadKind then drops that trigger.
bool ZoneOfTag(std::string_view tag, ZoneKind& kind) {
  if (tag == tags::kTrain)
    kind = ZoneKind::TrainFront;
  else if (tag == tags::kSmallBarigade)
    kind = ZoneKind::SmallBarigade;
  else if (tag == tags::kLargeBarigade)
    kind = ZoneKind::LargeBarigade;
  else if (tag == tags::kSideCollider)
    kind = ZoneKind::Side;
  else
    return false;
  return true;
}

}  // namespace

TrackView::TrackView() {
  for (Kind& k : kinds_) k.parts.reserve(16);
}

void TrackView::ReadKind(Kind& kind, const engine::GameObject& sample) {
  kind.parts.clear();
  // Set even if no part is found, so a kind without usable colliders is not searched again for its
  // next object.
  kind.read = true;
  std::vector<engine::Collider*> colliders;
  sample.GetComponentsInChildren<engine::Collider>(colliders);
  const Vec3 origin = sample.transform().position();
  for (const engine::Collider* c : colliders) {
    Part p;
    c->WorldBounds(p.box.min, p.box.max);
    // Only the position is taken out; the sample's rotation and scale stay in the bounds. A sample
    // at z 120 with a collider from 110 to 130 gives -10 to 10, which Look places at 290 to 310
    // for an object at 300.
    p.box = p.box.Translated(Vec3{} - origin);
    if (!c->isTrigger) {
      p.solid = true;
      p.ramp = c->ShapeKindCode() == 1;
      p.rampLow = c->RampLow();
    } else if (!ZoneOfTag(c->gameObject()->tag(), p.zone)) {
      continue;
    }
    kind.parts.push_back(p);
  }
}

bool TrackView::Look(engine::World& world, float behind, float ahead) {
  PlayerScript* player = PlayerScript::instance.get();
  GameManager* gm = GameManager::instance.get();
  PlayerPowerManager* powers = PlayerPowerManager::instance.get();
  ObjectPoolingManager* pools = ObjectPoolingManager::instance.get();
  // The checks come before the first write, so a false return leaves the picture of the previous
  // look as it was.
  if (!player || !gm || !powers || !pools || !player->controller) return false;
  if (Game::gameState != GameState::Playing) return false;

  RunnerModel& r = runner_;
  for (size_t i = 0; i < 3; ++i) r.lanes[i] = gm->lanePositions[i];
  r.speed = player->speed;
  r.sideSpeed = gm->playerLeftRightSpeed;
  r.jumpSpeed = gm->jumpHeight;
  r.baseGravity = gm->gravity;
  r.ceiling = gm->jetPackHeight;

  const engine::CharacterController& controller = *player->controller;
  Vec3 lo, hi;
  controller.WorldBounds(lo, hi);
  r.position = player->transform().position();
  // Kept as an offset because the model moves `position` alone. With the runner at height 0 and
  // bounds from 0 to 3, the centre is 1.5 up and the half height 1.5.
  r.bodyCenter = (lo + hi) * 0.5f - r.position;
  r.bodyHalf = (hi - lo) * 0.5f;
  r.settings.skinWidth = controller.skinWidth;
  r.settings.stepOffset = controller.stepOffset;

  r.time = world.time().time;
  r.move = player->moveDirection;
  r.grounded = controller.isGrounded();
  r.sampledGrounded = player->isGrounded;
  r.lane = player->currentLane;
  r.previousLane = player->previousLane;
  r.gravity = player->gravity;
  r.rolling = player->isRolling;
  r.jumped = player->hasJumpedFromGround;
  r.jetpack = powers->isJetpackEnabled;
  r.jetFalling = powers->isJetPackJustTurnedOff;
  r.boost = player->speedBoostDueToJetPack;
  r.dead = false;

  // The obstacles out on the stretch ahead, each with its kind's shape.
  track_.Clear();
  const float from = r.position.z - behind, to = r.position.z + ahead;
  const std::array<const ObjectPooling*, 5> seen = {pools->redTrainPool.get(), pools->greenTrainPool.get(),
                                                    pools->slantTrainPool.get(), pools->smallBarigadePool.get(),
                                                    pools->largeBarigadePool.get()};
  for (size_t k = 0; k < seen.size(); ++k) {
    const ObjectPooling* pool = seen[k];
    Kind& kind = kinds_[k];
    // Parts belong to one pool object; when another pool takes this slot, they are read afresh
    // from its first object in range.
    if (kind.pool != pool) {
      kind.pool = pool;
      kind.read = false;
    }
    if (!pool) continue;
    for (const auto& ref : pool->objectArrayList) {
      const engine::GameObject* o = ref.get();
      if (!o || !o->activeInHierarchy()) continue;
      const Vec3 at = o->transform().position();
      // The test is on the object's position, not its extent: `behind` has to allow for the length
      // of an obstacle whose position is already passed but whose body still reaches the runner.
      if (at.z < from || at.z > to) continue;
      if (!kind.read) ReadKind(kind, *o);
      for (const Part& p : kind.parts) {
        const Aabb box = p.box.Translated(at);
        if (p.solid)
          track_.AddSolid(box, p.ramp, p.rampLow);
        else
          track_.AddZone(p.zone, {box.min - kZoneMargin, box.max + kZoneMargin});
      }
    }
  }
  // The ground, in pieces so that the solver's queries stay short.
  const float start = std::floor(from / kGroundPiece) * kGroundPiece;
  // Pieces lie on multiples of 40, also below zero. With `from` at -10 and `to` at 200 they start
  // at -40 and the last one spans 200 to 240, so the whole stretch has ground.
  for (float z = start; z < to + kGroundPiece; z += kGroundPiece)
    track_.AddSolid({{-kGroundHalfWidth, -1, z}, {kGroundHalfWidth, 0, z + kGroundPiece}}, false, 0);
  track_.Finish();
  return true;
}

}  // namespace brisko::bot
