/*
 * Supplies the process's clock through a seam whose factory makes a clock reading the time of day;
 * setClock hands the seam a replacement and clock() returns what the seam holds.
 */
#include "platform/clock.h"

#include "platform/seam.h"

#include <QElapsedTimer>
#include <QTime>

namespace xq {
namespace {

class SystemClock final : public Clock {
public:
    int secondOfMinute() override { return QTime::currentTime().second(); }
};

constinit Seam<Clock> clockSeam([]() -> std::unique_ptr<Clock> { return std::make_unique<SystemClock>(); });

} // namespace

qint64 Clock::milliseconds()
{
    // Started on the first call, so readings count from then and are shared by every Clock.
    static const QElapsedTimer since = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return since.elapsed();
}

void setClock(std::unique_ptr<Clock> clock)
{
    clockSeam.set(std::move(clock));
}

Clock &clock()
{
    return clockSeam.get();
}

} // namespace xq
