#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/physics/BroadPhase.h"

namespace {

using engine::Vec3;
using namespace engine::physics;

ColliderDesc Box(uint32_t id, Vec3 min, Vec3 max, bool trigger = false) {
  return {id, {min, max}, ShapeKind::Box, trigger, 0};
}

// Fixed-seed generator, so a failure reproduces exactly.
struct Lcg {
  uint64_t state;
  uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(state >> 33);
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
  // Multiples of 0.25: exactly representable, so boxes often touch face to face and the
  // closed-interval rule is exercised, not just generic overlaps.
  float Grid(float lo, float hi) { return lo + 0.25f * float(Below(uint32_t((hi - lo) * 4) + 1)); }
};

std::vector<uint32_t> Sorted(std::vector<uint32_t> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<uint32_t> BruteForce(const std::map<uint32_t, ColliderDesc>& all, const Aabb& box, QueryFilter filter) {
  std::vector<uint32_t> ids;
  for (const auto& [id, c] : all)
    if (PassesFilter(c, filter) && c.box.Overlaps(box)) ids.push_back(id);
  return ids;
}

bool InQueryOrder(std::span<const ColliderDesc> cs) {
  return std::is_sorted(cs.begin(), cs.end(), [](const ColliderDesc& a, const ColliderDesc& b) {
    return a.box.min.z < b.box.min.z || (a.box.min.z == b.box.min.z && a.id < b.id);
  });
}

TEST(PhysicsBroadPhase, AddUpdateRemoveByIdKeepQueryOrder) {
  BroadPhase bp;
  EXPECT_TRUE(bp.Add(Box(5, {0, 0, 10}, {1, 1, 11})));
  EXPECT_TRUE(bp.Add(Box(3, {0, 0, 10}, {1, 1, 12})));
  EXPECT_TRUE(bp.Add(Box(9, {0, 0, -4}, {1, 1, 0}, true)));
  EXPECT_FALSE(bp.Add(Box(5, {0, 0, 0}, {1, 1, 1})));  // duplicate id
  EXPECT_FALSE(bp.Add(Box(kNoCollider, {0, 0, 0}, {1, 1, 1})));
  EXPECT_EQ(bp.Size(), 3u);
  EXPECT_EQ(bp.Find(5)->box.min.z, 10);  // the duplicate did not overwrite it

  auto order = [&bp] {
    std::vector<uint32_t> ids;
    for (const ColliderDesc& c : bp.Colliders()) ids.push_back(c.id);
    return ids;
  };
  EXPECT_EQ(order(), (std::vector<uint32_t>{9, 3, 5}));  // equal min.z: by id

  EXPECT_TRUE(bp.SetBox(9, {{0, 0, 20}, {1, 1, 21}}));
  EXPECT_EQ(order(), (std::vector<uint32_t>{3, 5, 9}));
  EXPECT_TRUE(bp.Find(9)->trigger);  // SetBox keeps everything but the box

  ColliderDesc ramp = Box(3, {0, 0, 30}, {1, 2, 40});
  ramp.kind = ShapeKind::Ramp;
  ramp.rampLow = 0.5f;
  EXPECT_TRUE(bp.Update(ramp));
  EXPECT_EQ(order(), (std::vector<uint32_t>{5, 9, 3}));
  EXPECT_EQ(bp.Find(3)->kind, ShapeKind::Ramp);

  EXPECT_TRUE(bp.Remove(5));
  EXPECT_FALSE(bp.Remove(5));
  EXPECT_EQ(bp.Find(5), nullptr);
  EXPECT_FALSE(bp.SetBox(5, {}));
  EXPECT_FALSE(bp.Update(Box(42, {}, {})));
  EXPECT_EQ(order(), (std::vector<uint32_t>{9, 3}));

  // A removed id can come back, reusing storage.
  EXPECT_TRUE(bp.Add(Box(5, {0, 0, 35}, {1, 1, 36})));
  EXPECT_EQ(order(), (std::vector<uint32_t>{9, 3, 5}));
  EXPECT_EQ(bp.Find(5)->box.min.z, 35);

  bp.Clear();
  EXPECT_EQ(bp.Size(), 0u);
  EXPECT_EQ(bp.Find(9), nullptr);
}

TEST(PhysicsBroadPhase, OrderDependsOnlyOnTheCurrentColliders) {
  Lcg rng{7};
  std::vector<ColliderDesc> set;
  for (uint32_t id = 0; id < 200; ++id) {
    const float z = rng.Grid(0, 50);  // coarse, so many share a min.z
    set.push_back(Box(id, {0, 0, z}, {1, 1, z + rng.Grid(0.25f, 5)}));
  }
  BroadPhase forward, backward;
  for (const ColliderDesc& c : set) forward.Add(c);
  for (auto it = set.rbegin(); it != set.rend(); ++it) {
    // Arrive elsewhere first, then move into place.
    backward.Add(Box(it->id, {0, 0, 1000 - float(it->id)}, {1, 1, 1001}));
    backward.SetBox(it->id, it->box);
  }
  ASSERT_TRUE(InQueryOrder(forward.Colliders()));
  ASSERT_EQ(forward.Size(), backward.Size());
  for (std::size_t i = 0; i < forward.Size(); ++i) {
    EXPECT_EQ(forward.Colliders()[i].id, backward.Colliders()[i].id) << i;
    EXPECT_EQ(forward.Colliders()[i].box, backward.Colliders()[i].box) << i;
  }
}

// A track-like scene: mostly short colliders, a few long trains and ground strips, edited
// the way a running game edits it (spawning ahead, moving trains, despawning behind,
// resizing), with queries of every filter compared to a linear scan after each batch.
TEST(PhysicsBroadPhase, QueriesMatchBruteForceThroughEdits) {
  struct Scene {
    float baseZ;  // exercises the z window far down the track, where floats are coarse
  };
  for (const Scene scene : {Scene{0}, Scene{20000}}) {
    Lcg rng{12345};
    BroadPhase bp;
    std::map<uint32_t, ColliderDesc> all;
    uint32_t nextId = 1;
    auto randomCollider = [&](uint32_t id) {
      const float x = rng.Grid(-4, 4), y = rng.Grid(-1, 4), z = scene.baseZ + rng.Grid(0, 600);
      const uint32_t size = rng.Below(20);
      const float length = size == 0 ? rng.Grid(50, 200) : size < 4 ? rng.Grid(5, 20) : rng.Grid(0.25f, 2);
      ColliderDesc c =
          Box(id, {x, y, z}, {x + rng.Grid(0.25f, 3), y + rng.Grid(0.25f, 3), z + length}, rng.Below(3) == 0);
      if (rng.Below(8) == 0) {
        c.kind = ShapeKind::Ramp;
        c.rampLow = rng.Grid(0, 1);
      }
      return c;
    };
    for (int i = 0; i < 600; ++i) {
      const ColliderDesc c = randomCollider(nextId++);
      ASSERT_TRUE(bp.Add(c));
      all[c.id] = c;
    }
    std::vector<uint32_t> got;
    got.reserve(all.size());
    for (int batch = 0; batch < 60; ++batch) {
      for (int edit = 0; edit < 40; ++edit) {
        const uint32_t pick = rng.Below(uint32_t(all.size()));
        auto it = std::next(all.begin(), pick);
        switch (rng.Below(5)) {
          case 0: {  // nudge along the track, as a moving train does
            Aabb box = it->second.box;
            const float dz = rng.Grid(-2, 2);
            box.min.z += dz;
            box.max.z += dz;
            ASSERT_TRUE(bp.SetBox(it->first, box));
            it->second.box = box;
            break;
          }
          case 1: {  // jump anywhere, change kind and flags
            const ColliderDesc c = randomCollider(it->first);
            ASSERT_TRUE(bp.Update(c));
            it->second = c;
            break;
          }
          case 2: {  // shrink: when it was the longest, the window must shrink with it
            Aabb box = it->second.box;
            box.max.z = box.min.z + 0.5f;
            ASSERT_TRUE(bp.SetBox(it->first, box));
            it->second.box = box;
            break;
          }
          case 3:
            ASSERT_TRUE(bp.Remove(it->first));
            all.erase(it);
            break;
          default: {
            const ColliderDesc c = randomCollider(nextId++);
            ASSERT_TRUE(bp.Add(c));
            all[c.id] = c;
          }
        }
      }
      ASSERT_TRUE(InQueryOrder(bp.Colliders())) << batch;
      ASSERT_EQ(bp.Size(), all.size());
      for (int q = 0; q < 25; ++q) {
        const float x = rng.Grid(-5, 5), y = rng.Grid(-2, 5), z = scene.baseZ + rng.Grid(-20, 620);
        const Aabb box{{x, y, z}, {x + rng.Grid(0, 3), y + rng.Grid(0, 3), z + rng.Grid(0, 30)}};
        for (QueryFilter f : {QueryFilter::All, QueryFilter::Solids, QueryFilter::Triggers}) {
          bp.QueryOverlaps(box, f, got);
          ASSERT_EQ(Sorted(got), BruteForce(all, box, f))
              << "base " << scene.baseZ << " batch " << batch << " query " << q << " filter " << int(f);
        }
      }
    }
  }
}

TEST(PhysicsBroadPhase, TouchingBoxesOverlap) {
  BroadPhase bp;
  bp.Add(Box(1, {0, 0, 0}, {1, 1, 1}));
  std::vector<uint32_t> got;
  struct Case {
    Aabb query;
    bool hit;
  };
  const Case cases[] = {
      {{{1, 0, 0}, {2, 1, 1}}, true},                    // face to face in x
      {{{0, 1, 0}, {1, 2, 1}}, true},                    // in y
      {{{0, 0, 1}, {1, 1, 2}}, true},                    // in z, past the collider's far end
      {{{0, 0, -1}, {1, 1, 0}}, true},                   // in z, before its near end
      {{{1, 1, 1}, {2, 2, 2}}, true},                    // corner to corner
      {{{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}, true},  // a point inside
      {{{0, 0, 1.0001f}, {1, 1, 2}}, false},
      {{{1.0001f, 0, 0}, {2, 1, 1}}, false},
  };
  for (const Case& c : cases) {
    bp.QueryOverlaps(c.query, QueryFilter::All, got);
    EXPECT_EQ(got.size(), c.hit ? 1u : 0u) << c.query.min.x << " " << c.query.min.y << " " << c.query.min.z;
  }
}

TEST(PhysicsBroadPhase, LongColliderIsFoundAtItsFarEnd) {
  // Its length rounds (10000.1 is not a float), so the z window must not trust the
  // subtraction exactly: a query touching the far end still finds it.
  BroadPhase bp;
  bp.Add(Box(1, {-1, -1, -0.1f}, {1, 0, 10000}));
  bp.Add(Box(2, {-1, -1, 9000}, {1, 0, 9001}));
  std::vector<uint32_t> got;
  bp.QueryOverlaps({{0, -1, 10000}, {0, 0, 10001}}, QueryFilter::All, got);
  EXPECT_EQ(got, (std::vector<uint32_t>{1}));
  bp.QueryOverlaps({{0, -1, -0.1f}, {0, 0, -0.1f}}, QueryFilter::All, got);
  EXPECT_EQ(got, (std::vector<uint32_t>{1}));
}

TEST(PhysicsBroadPhase, QueriesReuseTheCallersBuffer) {
  BroadPhase bp;
  for (uint32_t id = 0; id < 600; ++id) bp.Add(Box(id, {0, 0, float(id)}, {1, 1, float(id) + 3}));
  std::vector<uint32_t> got;
  got.reserve(64);
  const uint32_t* storage = got.data();
  for (int i = 0; i < 500; ++i) {
    bp.QueryOverlaps({{0, 0, float(i)}, {1, 1, float(i) + 20}}, QueryFilter::All, got);
    ASSERT_EQ(got.size(), 24u - (i < 3 ? 3u - uint32_t(i) : 0u));
    ASSERT_EQ(got.data(), storage);
  }
}

}  // namespace
