// The start-up benchmark's hook (bench/run_win32.sh): with CALCBYQUOR_QUIT_AFTER_SHOW=1
// the program reports, once its shown window is drawn, the time (microseconds since the
// Unix epoch, for the benchmark to take from its own start) and its peak memory, on
// standard error, and quits.
#pragma once

namespace windows_program {

// After the window was shown, before the message loop.
void probeStartupIfAsked();

}  // namespace windows_program
