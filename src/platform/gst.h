#pragma once

namespace xq {

// Initialises GStreamer once per process; safe to call from anywhere.
// Returns false when the library cannot start (the caller then plays or
// captures nothing).
bool ensureGStreamer();

} // namespace xq
