// The device's calendar, as game code reads it: today's date in local time. Reading it
// through this interface lets tests and scripted runs fix the date; everything else sees
// the system clock.
#pragma once

namespace engine {

struct CalendarDate {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31

  bool operator==(const CalendarDate&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Today in the device's local time zone.
  virtual CalendarDate Today() const = 0;

  // The installed clock, or the system clock when none is.
  static const Clock& Device();
  // Installs `clock` (not owned; it must outlive its use), or the system clock for null.
  static void SetDevice(const Clock* clock);
};

}  // namespace engine
