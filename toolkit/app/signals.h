// Termination signals (SIGTERM, SIGQUIT, SIGINT, SIGHUP, SIGABRT) as a request
// to end the frame loop.
//
// The handler only records the signal and puts the default action back for all
// five, so a second signal ends the process at once; everything else (logging,
// the close request) happens on the main thread when the loop next looks. The
// handler is installed without SA_RESTART, so a signal taken by the main thread
// cuts its pacing sleep short with EINTR.
#pragma once

namespace ofdetail {

// Once per process, before the window exists.
void installSignalHandlers();

// The number of the first signal received, or 0. Safe from any thread.
int receivedSignal();

}  // namespace ofdetail
