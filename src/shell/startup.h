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

// Ends the event loop on SIGTERM, SIGINT or SIGHUP (a logout, a shutdown,
// Ctrl+C), so the program leaves through its ordinary end and the shutdown
// steps still run.
void quitOnTerminationSignals();

} // namespace xq
