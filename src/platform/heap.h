#pragma once

namespace xq {

// The C library keeps the heap a session freed for later allocations, so over
// a day at the booth the resident size follows the largest session so far,
// not what is in use (tens of megabytes: pictures, composed sheets). Called
// when a session ends: a moment later, once the screens that closed have been
// deleted, the free heap goes back to the system. Calls within that moment
// make one release.
void returnFreeHeapSoon();

// Blocks of a megabyte and more (pictures, composed sheets) are then mapped
// from the system one by one and go back to it as soon as they are freed.
// Otherwise the C library raises that bound up to the largest block freed
// so far (32 MB: a sheet composed for an A4 page), and the following sheets
// come from the heap, where they stay as free heap that only part of comes
// back. Called once at start-up, before any other thread runs.
void mapLargeBlocks();

} // namespace xq
