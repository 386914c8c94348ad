#include "engine/core/SystemClock.h"

#include <ctime>

namespace engine {

CalendarDate SystemClock::Today() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r, not localtime: the result is ours, not a shared static another thread
  // could be overwriting.
  if (!localtime_r(&now, &local)) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace engine
