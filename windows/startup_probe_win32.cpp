/*
 * When the environment asks for it, a timer set before the message loop makes that loop call a
 * function that prints the time and peak memory, then ends the loop.
 */
#include "windows/startup_probe_win32.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace windows_program {

namespace {

long long unixMicroseconds() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // FILETIME counts 100 ns ticks from 1601, so ten make a microsecond; the subtraction moves the
    // start to 1970: 116444736000000000 ticks give 0.
    return static_cast<long long>(ticks / 10 - 11644473600000000ULL);
}

void CALLBACK reportAndQuit(HWND, UINT, UINT_PTR id, DWORD) {
    // The timer would repeat until killed; with no window, the system chose its id.
    KillTimer(nullptr, id);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    std::fprintf(stderr, "shown_unix_us %lld\npeak_kib %llu\n", unixMicroseconds(),
                 static_cast<unsigned long long>(counters.PeakWorkingSetSize / 1024));
    std::fflush(stderr);
    PostQuitMessage(0);
}

}  // namespace

void probeStartupIfAsked() {
    const char* quit = std::getenv("CALCBYQUOR_QUIT_AFTER_SHOW");
    // WM_TIMER comes after every paint waiting: the report is made once the window is drawn.
    if (quit && std::strcmp(quit, "1") == 0) SetTimer(nullptr, 0, 0, reportAndQuit);
}

}  // namespace windows_program

