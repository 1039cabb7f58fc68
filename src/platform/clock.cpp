#include "platform/clock.h"

#include "platform/seam.h"

#include <QTime>

namespace xq {
namespace {

class SystemClock final : public Clock {
public:
    int secondOfMinute() override { return QTime::currentTime().second(); }
};

constinit Seam<Clock> clockSeam([]() -> std::unique_ptr<Clock> { return std::make_unique<SystemClock>(); });

} // namespace

void setClock(std::unique_ptr<Clock> clock)
{
    clockSeam.set(std::move(clock));
}

Clock &clock()
{
    return clockSeam.get();
}

} // namespace xq
