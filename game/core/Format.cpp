/*
 * Formats into a stack buffer; the returned end pointer, not a terminator, sets the length.
 */
#include "game/core/Format.h"

#include "engine/core/Compat.h"

namespace brisko {

std::string FormatFloat(float value) {
  char buf[32];
  auto r = engine::compat::FloatToChars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace brisko
