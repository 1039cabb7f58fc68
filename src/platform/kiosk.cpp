/*
 * Kiosk mode is on through the --kiosk flag, the test setter, or a kiosk setting of 1 after
 * trimming.
 */
#include "platform/kiosk.h"

#include "platform/settings.h"

#include <cstring>

namespace xq {
namespace {

bool &kioskOption()
{
    static bool on = false;
    return on;
}

} // namespace

bool kioskMode()
{
    return kioskOption() || readSetting(QStringLiteral("kiosk")).trimmed() == QLatin1String("1");
}

void takeKioskOption(int &argc, char **argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--kiosk") == 0)
            kioskOption() = true;
        else
            argv[kept++] = argv[i];
    }
    // With argc 0 nothing changes; otherwise the shortened list keeps its null terminator.
    if (argc > 0) {
        argc = kept;
        argv[argc] = nullptr;
    }
}

void setKioskOption(bool on)
{
    kioskOption() = on;
}

} // namespace xq
