// A calendar that says what it is told: tests and scripted runs set the date with it.
#pragma once

#include "engine/core/Clock.h"

namespace engine {

class FixedClock final : public Clock {
 public:
  FixedClock() = default;
  explicit FixedClock(CalendarDate date) : date_(date) {}

  CalendarDate Today() const override { return date_; }
  void Set(CalendarDate date) { date_ = date; }

 private:
  CalendarDate date_;
};

}  // namespace engine
