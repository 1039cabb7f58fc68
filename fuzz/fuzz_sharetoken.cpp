// Feeds arbitrary share.token files to readShareToken. Beyond crashes and
// memory errors it checks its promise: a token it reads is 26 characters of
// base 32 with a valid time of making in UTC, and a damaged file is no token.
#include "fuzzrun.h"

#include "platform/paths.h"
#include "print/photoset.h"
#include "share/sharing.h"

#include <QDir>
#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    xq::fuzz::prepareRun(argc, argv);
    if (!QDir().mkpath(xq::photoSetPath(QStringLiteral("20240101120000"))))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QRegularExpression tokenText(QStringLiteral("^[A-Z2-7]{26}$"));
    const QString set = xq::photoSetPath(QStringLiteral("20240101120000"));
    xq::fuzz::writeInput(set + QLatin1String(xq::kShareTokenFile), data, size);
    xq::ShareToken token;
    if (xq::readShareToken(set, token)
        && (!tokenText.match(QString::fromLatin1(token.text)).hasMatch() || !token.created.isValid()
            || token.created.timeSpec() != Qt::UTC))
        std::abort();
    return 0;
}
