// A straight-alpha colour in 0..1, shared by everything the interface and scene texts draw.
#pragma once

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

}  // namespace engine
