#pragma once
#include <QLockFile>
#include <memory>

namespace xq {

// Holds the single-instance lock of xingqu for one program folder; null when
// another copy already runs there.
std::unique_ptr<QLockFile> acquireSingleInstance();

// The steps of the start-up that prepare the shared state before any screen
// exists: the skin id, the "installpath" write-back, the default capture size
// and the "photo" folder.
void prepareSharedState();

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C) end the program
// through its ordinary end, so the shutdown steps still run.
// catchTerminationSignals() comes first in main, before anything else: from
// then on such a signal is kept. quitOnTerminationSignals(), once the
// application object exists, hands it to the event loop, which ends as soon
// as it runs, however early in the start-up the signal came.
void catchTerminationSignals();
void quitOnTerminationSignals();

} // namespace xq
