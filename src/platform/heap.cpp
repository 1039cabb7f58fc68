#include "platform/heap.h"

#include <QPixmapCache>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace xq {

void returnFreeHeapSoon()
{
    // Closed screens are deleted when the event loop next runs; a second
    // later they are surely gone and the customer is not yet busy again.
    static QTimer *release = [] {
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, [] {
            // The style's pictures of the closed screens' controls are keyed
            // by those screens' palettes: no later screen draws them again.
            QPixmapCache::clear();
#if defined(__GLIBC__)
            malloc_trim(0);
#endif
        });
        return timer;
    }();
    release->start();
}

} // namespace xq
