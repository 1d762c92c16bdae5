// The local time that saving, the calculation file and printing stamp on their output.
// Reading the system's clock is the only platform-specific part; a test gives a Clock
// of its own.
#pragma once

#include <functional>

namespace store {

struct LocalTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
};
using Clock = std::function<LocalTime()>;

// The time now in the user's time zone (local_time_posix.cpp).
LocalTime systemLocalTime();

}  // namespace store
