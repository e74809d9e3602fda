#pragma once
// SIGTERM, SIGINT and SIGHUP (a closed terminal) as a request to end the run, which the program
// notices at safe points (the installer before each host function it runs and every few
// thousand script steps), so that it can undo what it did instead of dying half-way. Without
// catchTerminationSignals the signals end the process as usual.

#include <chrono>

namespace nirq {

// Installs the handlers. Call once, before the event loop starts.
void catchTerminationSignals();

// The first signal received since then (SIGTERM, SIGINT or SIGHUP), or 0.
int terminationSignal();

// A descriptor that becomes readable when a signal arrives, for an event loop to wait on (read
// it empty with drainTerminationWakeups); -1 before catchTerminationSignals.
int terminationWakeDescriptor();
void drainTerminationWakeups();

// Sleeps for `duration`, but returns as soon as SIGTERM or SIGINT arrives or has arrived, so that
// a long wait never keeps a request to end waiting. True when the whole duration passed. Leaves
// the wake descriptor readable for the event loop.
bool sleepUnlessTerminated(std::chrono::milliseconds duration);

}  // namespace nirq
