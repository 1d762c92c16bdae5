// The system's local time on Windows.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "store/local_time.h"

namespace store {

LocalTime systemLocalTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute};
}

}  // namespace store
