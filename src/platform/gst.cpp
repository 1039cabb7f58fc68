/*
 * Initialises GStreamer once; later calls return the first result.
 */
#include "platform/gst.h"

#include <gst/gst.h>

namespace xq {

bool ensureGStreamer()
{
    static const bool ok = gst_init_check(nullptr, nullptr, nullptr);
    return ok;
}

} // namespace xq
