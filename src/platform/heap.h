#pragma once

namespace xq {

// The C library keeps the heap a session freed for later allocations, so over
// a day at the booth the resident size follows the largest session so far,
// not what is in use (tens of megabytes: pictures, composed sheets). Called
// when a session ends: a moment later, once the screens that closed have been
// deleted, the free heap goes back to the system. Calls within that moment
// make one release.
void returnFreeHeapSoon();

// Called first in main, before any thread starts. The C library gives each
// thread that allocates its own heap, up to eight per core; the short-lived
// workers of a day (printing, composing, sound) left a few scattered blocks
// in each, and every such heap crept up by a few hundred kilobytes a hundred
// sets. Two heaps are plenty for one screen thread and a few helpers.
void limitHeapArenas();

} // namespace xq
