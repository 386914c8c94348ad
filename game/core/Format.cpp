/*
 * Formats into a stack buffer; `r.ptr` marks the end, as `to_chars` writes no terminator.
 */
#include "game/core/Format.h"

#include <charconv>

namespace brisko {

std::string FormatFloat(float value) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace brisko
