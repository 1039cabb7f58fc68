#include "platform/clock.h"

#include <QTime>

namespace xq {
namespace {

class SystemClock final : public Clock {
public:
    int secondOfMinute() override { return QTime::currentTime().second(); }
};

std::unique_ptr<Clock> &current()
{
    static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
    return clock;
}

} // namespace

void setClock(std::unique_ptr<Clock> clock)
{
    current() = clock ? std::move(clock) : std::make_unique<SystemClock>();
}

Clock &clock()
{
    return *current();
}

} // namespace xq
