// PNG output of rendered pixels (screenshots).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes 8-bit RGBA pixels, top row first, as a PNG file at `path` (libpng). Creates
// nothing but that file, and removes it again when writing fails part-way.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error);

}  // namespace engine
