#pragma once
// Internal: reaching inside a capture window, for the window's own tests and
// benchmarks.
#include "capture/capture.h"
#include "capture/frameslot.h"
#include "capture/pipeline.h"

namespace xq {

struct CaptureInternals {
    // The slot the streaming thread fills and the window paints from.
    static capture::FrameSlot &slot(CaptureWindow &window);
    // The running pipeline, or null when the window is not connected.
    static capture::CapturePipeline *pipeline(CaptureWindow &window);
};

} // namespace xq
