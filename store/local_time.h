// The local time that saving, the calculation file and printing stamp on their output,
// and that the Restore question gives for the last change of an ended run's work.
// Reading the system's clock and time zone is the only platform-specific part; a test
// gives a Clock of its own.
#pragma once

#include <chrono>
#include <functional>

namespace store {

struct LocalTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
};
using Clock = std::function<LocalTime()>;

// The time now in the user's time zone (local_time_posix.cpp).
LocalTime systemLocalTime();
// The time t in the user's time zone, as the clock on the wall showed it then.
LocalTime localTimeOf(std::chrono::system_clock::time_point t);

}  // namespace store
