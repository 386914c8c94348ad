/*
 * Picks the clock on each call: the installed one, or a system clock built once, at first use.
 */
#include "engine/core/Clock.h"

#include "engine/core/SystemClock.h"

namespace engine {

namespace {
const Clock* installed = nullptr;
}  // namespace

const Clock& Clock::Device() {
  static const SystemClock kSystem;
  return installed ? *installed : kSystem;
}

void Clock::SetDevice(const Clock* clock) { installed = clock; }

}  // namespace engine
