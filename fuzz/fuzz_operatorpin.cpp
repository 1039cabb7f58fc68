// Feeds arbitrary stored PIN forms to the PIN check: the input's first line
// is the stored form, the rest the PIN typed. Beyond crashes and memory
// errors it checks that a stored form that lets a PIN in refuses that PIN
// with one more digit.
#include "fuzzrun.h"

#include "platform/operatorpin.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    xq::fuzz::prepareRun(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype end = input.indexOf(QLatin1Char('\n'));
    const QString stored = end < 0 ? input : input.left(end);
    const QString pin = end < 0 ? QString() : input.mid(end + 1);
    // A form asking for many rounds is checked as any other, only slowly:
    // the run would spend its time hashing instead of parsing.
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() > 1 && parts[1].trimmed().toLongLong() > 2000)
        return 0;
    if (xq::operatorPinMatches(stored, pin) && xq::operatorPinMatches(stored, pin + QLatin1Char('1')))
        std::abort();
    return 0;
}
