#pragma once
#include <QtGlobal>
#include <memory>

namespace xq {

// Time that only moves forward, for waits measured inside one run (a lock
// that lasts a minute); setting the wall clock does not shorten them. Tests
// install a scripted one that moves only when told to.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    // Milliseconds since a fixed point of this run.
    virtual qint64 milliseconds() = 0;
};

void setMonotonicClock(std::unique_ptr<MonotonicClock> clock);
MonotonicClock &monotonicClock();

} // namespace xq
