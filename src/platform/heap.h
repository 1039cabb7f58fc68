#pragma once

namespace xq {

// The C library keeps the heap a session freed for later allocations, so over
// a day at the booth the resident size follows the largest session so far,
// not what is in use (tens of megabytes: pictures, composed sheets). Called
// when a session ends: a moment later, once the screens that closed have been
// deleted, the free heap goes back to the system. Calls within that moment
// make one release.
void returnFreeHeapSoon();

} // namespace xq
