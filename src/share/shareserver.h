#pragma once
#include "share/sharing.h"

#include <memory>

namespace xq {

// The studio's read-only web server for shared sets. It runs on a thread of
// its own and makes files on another, so composing and encoding a sheet
// holds up neither a screen nor other clients.
//
// It answers GET and HEAD for
//   /SET/TOKEN/              the set's page
//   /SET/TOKEN/sheet.jpg     the sheet, 1280 × 960
//   /SET/TOKEN/download.jpg  the same, as a download
//   /SET/TOKEN/N.jpg         shot N (from 1)
// and nothing else: any other address, a token that is not the set's stored
// one or that has expired, or a deleted set gives an empty 404. Other methods
// get 405; a request past a few kilobytes or whose head is slow to arrive
// is cut off, and a client waits for a place when all are answering (503
// after a while). Every file served is logged (within a rate limit) with the
// set, the file and the client's address, never the token.
class ShareServer {
public:
    // Listens on settings.host and settings.port (0: any free port). Null,
    // with the reason logged and in *error, when it cannot listen.
    static std::unique_ptr<ShareServer> start(const ShareSettings &settings, QString *error = nullptr);
    ~ShareServer();
    ShareServer(const ShareServer &) = delete;
    ShareServer &operator=(const ShareServer &) = delete;

    // The settings it serves with; the port is the one it listens on.
    const ShareSettings &settings() const;

    // The server this program started, null when none is running.
    static const ShareServer *running();

private:
    ShareServer();
    struct Private;
    std::unique_ptr<Private> d;
};

// The studio's start: a server from the stored settings, or null when
// sharing is off or cannot start (the log says why).
std::unique_ptr<ShareServer> startSharing();

} // namespace xq
