// Preloaded into the game by the tests (LD_PRELOAD) to be a machine where no thread can be
// made, as under `ulimit -u` for a user at the limit: pthread_create fails with EAGAIN.
#include <errno.h>
#include <pthread.h>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; }
