#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/physics/Physics.h"

namespace {

using engine::Vec3;
using namespace engine::physics;

constexpr float kLanes[] = {-2.5f, 0, 2.5f};
constexpr float kTrackLength = 3000;
constexpr Vec3 kHalf{0.4f, 0.9f, 0.4f};

struct Lcg {
  uint64_t state;
  uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(state >> 33);
  }
  float Unit() { return float(Next() % 10000) / 10000.0f; }
};

// About 600 colliders over 3000 units of three-lane track: ground segments, trains,
// barricades, coin rows, and in the middle lane a ramp onto a long train every 150
// units, so a runner in that lane climbs and runs roofs.
BroadPhase MakeTrack() {
  BroadPhase bp;
  bp.Reserve(700);
  uint32_t id = 1;
  Lcg rng{2024};
  for (float z = 0; z < kTrackLength; z += 50) bp.Add({id++, {{-4, -1, z}, {4, 0, z + 50}}, ShapeKind::Box, false, 0});
  for (float z = 40; z < kTrackLength; z += 150) {
    bp.Add({id++, {{-1.25f, 0, z}, {1.25f, 3, z + 10}}, ShapeKind::Ramp, false, 0});
    bp.Add({id++, {{-1.25f, 0, z + 10}, {1.25f, 3, z + 70}}, ShapeKind::Box, false, 0});
  }
  for (float z = 30; z < kTrackLength; z += 30) {
    const float side = kLanes[rng.Next() % 2 == 0 ? 0 : 2];
    const float length = 15 + 40 * rng.Unit();
    bp.Add({id++, {{side - 1.25f, 0, z}, {side + 1.25f, 3.5f, z + length}}, ShapeKind::Box, false, 0});
    const float bz = z + 5 + 20 * rng.Unit();
    const float other = -side;
    bp.Add({id++, {{other - 1.2f, 0, bz}, {other + 1.2f, 1.1f, bz + 0.3f}}, ShapeKind::Box, false, 0});
    const float lane = kLanes[rng.Next() % 3];
    for (int c = 0; c < 3; ++c) {
      const float cz = z + 3 * float(c);
      bp.Add({id++, {{lane - 0.3f, 0.7f, cz}, {lane + 0.3f, 1.3f, cz + 0.6f}}, ShapeKind::Box, true, 0});
    }
  }
  return bp;
}

void BM_BroadPhaseQuery(benchmark::State& state) {
  const BroadPhase bp = MakeTrack();
  std::vector<uint32_t> out;
  out.reserve(64);
  float z = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    // A character's swept box over a fast frame.
    const Aabb box{{-0.4f, 0, z}, {0.4f, 1.8f, z + 2.5f}};
    bp.QueryOverlaps(box, QueryFilter::All, out);
    found += out.size();
    benchmark::DoNotOptimize(out.data());
    z += 1.7f;
    if (z > kTrackLength) z = 0;
  }
  state.counters["colliders"] = double(bp.Size());
  state.counters["hits/query"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_BroadPhaseQuery);

// What the z window saves: the same queries as a scan of every collider.
void BM_LinearScanReference(benchmark::State& state) {
  const BroadPhase bp = MakeTrack();
  std::vector<uint32_t> out;
  out.reserve(64);
  float z = 0;
  for (auto _ : state) {
    const Aabb box{{-0.4f, 0, z}, {0.4f, 1.8f, z + 2.5f}};
    out.clear();
    for (const ColliderDesc& c : bp.Colliders())
      if (c.box.Overlaps(box)) out.push_back(c.id);
    benchmark::DoNotOptimize(out.data());
    z += 1.7f;
    if (z > kTrackLength) z = 0;
  }
}
BENCHMARK(BM_LinearScanReference);

// One frame of the runner: gravity, a forward run of 100 units/s in the middle lane,
// up every ramp and along every roof. Arg: frame time in milliseconds.
void BM_CharacterMove(benchmark::State& state) {
  const BroadPhase bp = MakeTrack();
  const float dt = float(state.range(0)) / 1000.0f;
  CharacterBody body{{0, kHalf.y + 0.01f, 1}, kHalf, true, kNoCollider};
  float vy = 0;
  for (auto _ : state) {
    vy -= 30 * dt;
    const MoveResult r = MoveCharacter(bp, body, {0, vy * dt, 100 * dt});
    body.position = r.position;
    body.grounded = r.grounded;
    if (r.grounded && vy < 0) vy = -1;
    if (body.position.z > kTrackLength - 20) body = {{0, kHalf.y + 0.01f, 1}, kHalf, true, kNoCollider};
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(BM_CharacterMove)->Arg(16)->Arg(100);

// The per-frame trigger pass of one runner: swept contacts, then entries.
void BM_TriggerContacts(benchmark::State& state) {
  const BroadPhase bp = MakeTrack();
  std::vector<ContactPair> current, previous, entered;
  current.reserve(16);
  previous.reserve(16);
  entered.reserve(16);
  float z = 0;
  for (auto _ : state) {
    const Aabb from = Aabb::FromCenter({0, 0.91f, z}, kHalf);
    const MoverSweep sweep[] = {{9999, Aabb::Union(from, from.Translated({0, 0, 1.7f}))}};
    FindTriggerContacts(bp, sweep, current);
    NewContacts(current, previous, entered);
    std::swap(current, previous);
    benchmark::DoNotOptimize(entered.data());
    z += 1.7f;
    if (z > kTrackLength) z = 0;
  }
}
BENCHMARK(BM_TriggerContacts);

// A press from a chase camera down the track.
void BM_Raycast(benchmark::State& state) {
  const BroadPhase bp = MakeTrack();
  float z = 0;
  int hits = 0;
  for (auto _ : state) {
    const auto hit = Raycast(bp, {0, 6, z}, {0.1f, -0.35f, 1}, 80);
    hits += hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
    z += 1.7f;
    if (z > kTrackLength - 100) z = 0;
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycast);

// Moving trains: 20 colliders nudged along z each frame and re-sorted in place.
void BM_MoveColliders(benchmark::State& state) {
  BroadPhase bp = MakeTrack();
  std::vector<uint32_t> movers;
  for (const ColliderDesc& c : bp.Colliders())
    if (!c.trigger && c.box.max.z - c.box.min.z > 14 && movers.size() < 20) movers.push_back(c.id);
  float step = -0.5f;
  int frame = 0;
  for (auto _ : state) {
    for (uint32_t id : movers) {
      Aabb box = bp.Find(id)->box;
      box.min.z += step;
      box.max.z += step;
      bp.SetBox(id, box);
    }
    if (++frame % 200 == 0) step = -step;  // back and forth, so the scene stays the same
  }
  state.counters["moved/frame"] = double(movers.size());
}
BENCHMARK(BM_MoveColliders);

}  // namespace
