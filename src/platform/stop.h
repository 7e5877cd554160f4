// Stopping on a signal: SIGTERM, SIGINT and SIGHUP (a `timeout`, Ctrl-C, a closed
// terminal, a CI cancel) end the program promptly and cleanly, in the window and headless.
//
// The handler only records the signal and wakes whoever waits for input; the main loop,
// the game clock (between two events of an advance) and the script reader look at it and
// wind down, so a profile write in progress always completes. The program then shuts
// down as usual; it may end by the signal's default action (stop_reraise), so whoever
// started it sees it was stopped by that signal.
#pragma once

#include <atomic>

namespace eng {

// Installs the handlers. Call on the main thread before SDL starts (SDL then leaves
// them in place) and before any thread of ours starts.
void stop_signals_install();

// The signal that asked the program to stop; 0 while none has.
inline std::atomic<int> g_stop_signal{0};
inline int stop_signal() { return g_stop_signal.load(std::memory_order_relaxed); }

// A file descriptor that becomes readable once a stop is asked (for poll); -1 before
// stop_signals_install.
int stop_wake_fd();

// Ends the process by the default action of the signal that asked it to stop (output
// flushed first). Returns only when no signal has come.
void stop_reraise();

}  // namespace eng
