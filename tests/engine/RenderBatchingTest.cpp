// Grouping the frame's visible renderers into instanced draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/render/Batching.h"

namespace {

using engine::render::DrawBatch;
using engine::render::DrawItem;
using engine::render::SortAndBatch;

// Feeds hand-made draw items to SortAndBatch and checks its two results: the item vector, which it
// reorders in place, and the batches, whose first and count index into that reordered vector. A
// batch therefore only makes sense next to the items it was built from. The tests pin down the
// grouping by mesh and material, the depth order of opaque and transparent items, independence
// from the input order, and the empty list.
DrawItem Item(uint32_t mesh, uint32_t material, uint32_t instance, float depth, bool transparent = false) {
  return {mesh, material, instance, depth, transparent};
}

TEST(RenderBatching, OneBatchPerMeshAndMaterialWhateverTheOrder) {
  // 300 coins, 40 train units in two materials and a few barricades, interleaved as a
  // scene walk would meet them.
  std::vector<DrawItem> items;
  uint32_t n = 0;
  for (int i = 0; i < 300; ++i) {
    items.push_back(Item(5, 0, n++, static_cast<float>(i)));
    if (i % 8 == 0) items.push_back(Item(0, 1 + static_cast<uint32_t>(i / 8) % 2, n++, static_cast<float>(i)));
    if (i % 30 == 0) items.push_back(Item(0, 3, n++, static_cast<float>(i)));
  }
  std::vector<DrawBatch> batches;
  SortAndBatch(items, batches);
  // The 348 items share four mesh and material pairs: (5, 0) 300 times, (0, 1) and (0, 2) 19 times
  // each, and (0, 3) 10 times.
  ASSERT_EQ(batches.size(), 4u);
  uint32_t covered = 0;
  for (const DrawBatch& b : batches) {
    // Batches must tile the vector without gap or overlap, so each one starts where the previous
    // one ended.
    EXPECT_EQ(b.first, covered);
    for (uint32_t i = b.first; i < b.first + b.count; ++i) {
      EXPECT_EQ(items[i].mesh, b.mesh);
      EXPECT_EQ(items[i].material, b.material);
    }
    covered += b.count;
  }
  EXPECT_EQ(covered, items.size());
  EXPECT_EQ(batches[0].count, 300u);  // material 0: the coins
}

TEST(RenderBatching, OpaqueFirstNearToFarThenTransparentFarToNear) {
  std::vector<DrawItem> items = {
      Item(1, 0, 0, 30, true), Item(2, 1, 1, 50),       Item(1, 0, 2, 80, true),
      Item(2, 1, 3, 10),       Item(1, 2, 4, 60, true), Item(2, 1, 5, 20),
  };
  std::vector<DrawBatch> batches;
  SortAndBatch(items, batches);
  std::vector<uint32_t> order;
  for (const DrawItem& it : items) order.push_back(it.instance);
  // Opaque depths rise 10, 20, 50 (instances 3, 5, 1), then transparent depths fall 80, 60, 30
  // (instances 2, 4, 0).
  EXPECT_EQ(order, (std::vector<uint32_t>{3, 5, 1, 2, 4, 0}));
  // The two transparent items of material 0 are not neighbours in depth order (material 2
  // lies between them), so they stay two batches.
  ASSERT_EQ(batches.size(), 4u);
  EXPECT_FALSE(batches[0].transparent);
  EXPECT_EQ(batches[0].count, 3u);
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_TRUE(batches[i].transparent);
    EXPECT_EQ(batches[i].count, 1u);
  }
}

TEST(RenderBatching, AdjacentTransparentItemsShareADraw) {
  std::vector<DrawItem> items = {Item(6, 4, 0, 10, true), Item(6, 4, 1, 12, true), Item(6, 4, 2, 11, true)};
  std::vector<DrawBatch> batches;
  SortAndBatch(items, batches);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].count, 3u);
  EXPECT_EQ(items[0].instance, 1u);  // farthest first
}

TEST(RenderBatching, SameSceneSameDrawsWhateverTheInputOrder) {
  std::vector<DrawItem> items;
  // The remainders repeat together only after 420 items, so these 200 differ in mesh, material,
  // depth or transparency, and equal depths can be ordered without relying on input position.
  for (uint32_t i = 0; i < 200; ++i)
    items.push_back(Item(i % 4, i % 3, i, static_cast<float>(i % 7), i % 5 == 0));  // equal depths included
  std::vector<DrawItem> shuffled = items;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(42));
  std::vector<DrawBatch> a, b;
  SortAndBatch(items, a);
  SortAndBatch(shuffled, b);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].instance, shuffled[i].instance);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].first, b[i].first);
    EXPECT_EQ(a[i].count, b[i].count);
  }
}

TEST(RenderBatching, NothingVisibleNoBatches) {
  std::vector<DrawItem> items;
  std::vector<DrawBatch> batches;
  SortAndBatch(items, batches);
  // Zero items must give zero batches, not one batch with a count of 0.
  EXPECT_TRUE(batches.empty());
}

}  // namespace
