// Turning the frame's visible renderers into few draw calls: items sorted into draw order
// and grouped into instanced batches. Pure data, no GL.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::render {

struct DrawItem {
  uint32_t mesh = 0;      // mesh slot
  uint32_t material = 0;  // material slot, numbered in the order the frame first met them
  uint32_t instance = 0;  // index of the instance data (model matrix)
  float depth = 0;        // view depth of the bounding centre
  bool transparent = false;
  bool mirrored = false;  // negative scale: drawn with the opposite winding
};

struct DrawBatch {
  uint32_t mesh = 0, material = 0;
  uint32_t first = 0, count = 0;  // a range of the sorted items
  bool transparent = false;
  bool mirrored = false;
};

// Sorts `items` into draw order and appends one batch per run of equal (mesh, material,
// mirrored).
// Opaque items come first, by material, then mesh, then near to far (cheap early depth
// rejection); transparent ones follow far to near, so a run only merges neighbours and
// blending stays correct. Ties keep the instance order, so the same scene always draws the
// same way.
void SortAndBatch(std::vector<DrawItem>& items, std::vector<DrawBatch>& batches);

}  // namespace engine::render
