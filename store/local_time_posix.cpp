// The system's local time on POSIX systems.
#include <ctime>

#include "store/local_time.h"

namespace store {

LocalTime systemLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min};
}

}  // namespace store
