/*
 * Sorts a frame's draw items with one comparison, then walks them once, growing the newest batch
 * while the next item matches it. Batches hold index ranges into the sorted items, so the items
 * must keep their order afterwards.
 */
#include "engine/render/Batching.h"

#include <algorithm>

namespace engine::render {

namespace {

bool DrawsBefore(const DrawItem& a, const DrawItem& b) {
  if (a.transparent != b.transparent) return !a.transparent;
  if (a.transparent) {
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.instance < b.instance;
  }
  if (a.material != b.material) return a.material < b.material;
  if (a.mesh != b.mesh) return a.mesh < b.mesh;
  // Unmirrored items go first, so one material and mesh give at most two opaque batches, one per
  // winding.
  if (a.mirrored != b.mirrored) return b.mirrored;
  if (a.depth != b.depth) return a.depth < b.depth;
  return a.instance < b.instance;
}

}  // namespace

void SortAndBatch(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches) {
  std::sort(items.begin(), items.end(), DrawsBefore);
  for (uint32_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (!batches.empty()) {
      DrawBatch& last = batches.back();
      if (last.first + last.count == i && last.mesh == it.mesh && last.material == it.material &&
          last.transparent == it.transparent && last.mirrored == it.mirrored) {
        ++last.count;
        continue;
      }
    }
    batches.push_back({it.mesh, it.material, i, 1, it.transparent, it.mirrored});
  }
}

}  // namespace engine::render
