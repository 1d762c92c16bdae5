// The system's local time on Windows.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

#include "store/local_time.h"

namespace store {

namespace {

LocalTime fromSystemTime(const SYSTEMTIME& t) { return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute}; }

}  // namespace

LocalTime systemLocalTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return fromSystemTime(now);
}

LocalTime localTimeOf(std::chrono::system_clock::time_point t) {
    // A FILETIME counts 100-nanosecond steps from 1601, 11644473600 s before 1970.
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // The Unix epoch itself becomes 116444736000000000 ticks.
    const std::int64_t ticks =
        std::chrono::duration_cast<Ticks>(t.time_since_epoch()).count() + 11'644'473'600LL * 10'000'000LL;
    // The 64-bit count is split into the two 32-bit halves a FILETIME holds, low half first.
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32)};
    SYSTEMTIME universal{}, local{};
    // The null zone means the system's current one. If either conversion fails, the caller gets
    // LocalTime's defaults, midnight on 1 January 2000, and no error.
    if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return {};
    return fromSystemTime(local);
}

}  // namespace store
