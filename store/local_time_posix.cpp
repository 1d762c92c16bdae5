// The system's local time on POSIX systems.
#include <ctime>

#include "store/local_time.h"

namespace store {

namespace {

LocalTime localTimeOf(std::time_t t) {
    std::tm parts{};
    localtime_r(&t, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min};
}

}  // namespace

LocalTime systemLocalTime() { return localTimeOf(std::time(nullptr)); }

LocalTime localTimeOf(std::chrono::system_clock::time_point t) {
    return localTimeOf(std::chrono::system_clock::to_time_t(t));
}

}  // namespace store
