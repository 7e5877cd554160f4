#include "stop.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace eng {

namespace {

int g_wake[2] = {-1, -1};  // the handler writes to [1]; readers poll [0]

void on_stop_signal(int sig) {
    const int saved = errno;
    int none = 0;
    // Swaps only from 0: SIGINT followed by SIGTERM stays SIGINT.
    g_stop_signal.compare_exchange_strong(none, sig);
    if (g_wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &byte, 1);  // full pipe: already awake
    }
    errno = saved;
}

// A descriptor numbered 3 or more for `fd` (closed): 0 to 2 are the standard streams,
// which a script reader or the output would take for its own.
int above_standard(int fd) {
    if (fd < 0 || fd > 2) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

}  // namespace

void stop_signals_install() {
    if (g_wake[0] < 0 && ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
    g_wake[0] = above_standard(g_wake[0]);
    g_wake[1] = above_standard(g_wake[1]);
    if (g_wake[0] < 0 || g_wake[1] < 0) g_wake[0] = g_wake[1] = -1;
    // A reader of a recording or of the output that goes away is a write error (EPIPE),
    // said and handled where the write is, never the end of the game.
    ::signal(SIGPIPE, SIG_IGN);
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocking read returns, and its caller looks
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

int stop_wake_fd() { return g_wake[0]; }

void stop_reraise() {
    const int sig = stop_signal();
    if (sig == 0) return;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
    // A blocked signal would stay pending instead of ending the process here.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);  // not reached
}

}  // namespace eng
