#include "platform/heap.h"

#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace xq {

void mapLargeBlocks()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

void returnFreeHeapSoon()
{
#if defined(__GLIBC__)
    // Closed screens are deleted when the event loop next runs; a second
    // later they are surely gone and the customer is not yet busy again.
    static QTimer *release = [] {
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, [] { malloc_trim(0); });
        return timer;
    }();
    release->start();
#endif
}

} // namespace xq
