/*
 * Lists and sets the integer and on/off controls of an open V4L2 device through ioctl. Both public
 * functions walk the same enumeration in forEachControl, so setV4l2Control accepts exactly the
 * names and ranges v4l2Controls reports; a negative fd gives an empty list and false.
 */
#include "capture/v4l2controls.h"

#include <cerrno>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

namespace xq::capture {
namespace {

// Repeats the call while a signal interrupts it (EINTR), so a caught signal neither ends the
// enumeration early nor fails a set.
int retryIoctl(int fd, unsigned long request, void *argument)
{
    int result;
    do
        result = ioctl(fd, request, argument);
    while (result == -1 && errno == EINTR);
    return result;
}

// Calls `visit` with every control worth a slider, in the driver's order.
template <typename Visit>
void forEachControl(int fd, Visit visit)
{
    if (fd < 0)
        return;
    v4l2_queryctrl query{};
    // NEXT_CTRL asks the driver for the first control after the given id; or-ing it into the
    // returned id steps on, and the loop ends when the driver reports no further control.
    query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (retryIoctl(fd, VIDIOC_QUERYCTRL, &query) == 0) {
        const bool slider = query.type == V4L2_CTRL_TYPE_INTEGER || query.type == V4L2_CTRL_TYPE_BOOLEAN;
        const bool usable = !(query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY));
        // A control whose minimum equals its maximum has nothing to slide.
        if (slider && usable && query.minimum < query.maximum)
            visit(query);
        query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
    }
}

QString nameOf(const v4l2_queryctrl &query)
{
    // Bounded by the fixed array, since a driver may fill the name without a terminating zero.
    return QString::fromUtf8(reinterpret_cast<const char *>(query.name),
                             int(qstrnlen(reinterpret_cast<const char *>(query.name), sizeof query.name)));
}

} // namespace

QList<CaptureControl> v4l2Controls(int fd)
{
    QList<CaptureControl> out;
    forEachControl(fd, [&](const v4l2_queryctrl &query) {
        // Filled with the default first, so a failed read lists the default as the present value.
        v4l2_control current{query.id, query.default_value};
        retryIoctl(fd, VIDIOC_G_CTRL, &current);
        out.append({nameOf(query), query.minimum, query.maximum, current.value, query.default_value,
                    qMax(1, query.step)});
    });
    return out;
}

bool setV4l2Control(int fd, const QString &name, int value)
{
    bool done = false;
    forEachControl(fd, [&](const v4l2_queryctrl &query) {
        // The first case-insensitive match wins; an out-of-range value is refused before it
        // reaches the driver.
        if (done || nameOf(query).compare(name, Qt::CaseInsensitive) != 0 || value < query.minimum ||
            value > query.maximum)
            return;
        v4l2_control control{query.id, value};
        done = retryIoctl(fd, VIDIOC_S_CTRL, &control) == 0;
    });
    return done;
}

} // namespace xq::capture
