#include "platform/log.h"

#include <cstdio>

namespace xq {

void logWarning(const QString &text)
{
    std::fprintf(stderr, "xqpai: %s\n", text.toLocal8Bit().constData());
}

} // namespace xq
