#pragma once
// A moment on the user's local clock, as the system reports it.

namespace tarvello {

struct LocalDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

} // namespace tarvello
