/*
 * Supplies this run's monotonic clock through a seam: by default a SteadyClock. setMonotonicClock
 * installs another one, such as a scripted one for tests, and monotonicClock returns whichever is
 * installed.
 */
#include "platform/monotonic.h"

#include "platform/seam.h"

#include <QElapsedTimer>

namespace xq {
namespace {

class SteadyClock final : public MonotonicClock {
public:
    // Started on construction, so milliseconds() counts from when this clock was made.
    SteadyClock() { timer_.start(); }
    qint64 milliseconds() override { return timer_.elapsed(); }

private:
    QElapsedTimer timer_;
};

constinit Seam<MonotonicClock> monotonicSeam(
    []() -> std::unique_ptr<MonotonicClock> { return std::make_unique<SteadyClock>(); });

} // namespace

void setMonotonicClock(std::unique_ptr<MonotonicClock> clock)
{
    monotonicSeam.set(std::move(clock));
}

MonotonicClock &monotonicClock()
{
    return monotonicSeam.get();
}

} // namespace xq
