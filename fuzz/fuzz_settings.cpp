// Feeds arbitrary settings files to the settings readers: the input is the
// settings file. Beyond crashes and memory errors it checks the readers'
// promises: a key that is missing reads as the default, and a number that
// cannot be read leaves the caller's value as it was.
#include "fuzzrun.h"

#include "platform/kiosk.h"
#include "platform/operatorpin.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    xq::fuzz::prepareRun(argc, argv);
    if (!QDir().mkpath(QFileInfo(xq::settingsFile()).path()))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    xq::fuzz::writeInput(xq::settingsFile(), data, size);
    for (const char *key : {"skinid", "idletimeout", "operatorpin", "exportdir", "sharehours", "kiosk"}) {
        const QString name = QLatin1String(key);
        const QString text = xq::readSetting(name, QStringLiteral("\x01"));
        int value = -12345;
        const bool read = xq::readSettingInt(name, value);
        if (!read && value != -12345)
            std::abort();
        if (read && text == QStringLiteral("\x01"))
            std::abort(); // a number from a key that is not there
    }
    xq::kioskMode();
    xq::operatorControlsShown();
    return 0;
}
