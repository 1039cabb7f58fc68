#pragma once
#include <QtGlobal>
#include <memory>

namespace xq {

// The clock of the self-timer, the idle return and the operator's PIN lock.
// Tests install a scripted one that moves only when told to.
class Clock {
public:
    virtual ~Clock() = default;
    // The second of the minute, 0 … 59.
    virtual int secondOfMinute() = 0;
    // Milliseconds on a steady count that never goes back, whatever is done
    // to the time of day; only differences between two readings mean anything.
    virtual qint64 milliseconds();
};

void setClock(std::unique_ptr<Clock> clock);
Clock &clock();

} // namespace xq
