// The real calendar: today's date from the system time in the local time zone.
#pragma once

#include "engine/core/Clock.h"

namespace engine {

class SystemClock final : public Clock {
 public:
  CalendarDate Today() const override;
};

}  // namespace engine
