// Feeds arbitrary psinfo.dat files to ReadPsInfo, against the shipped
// template database. Beyond crashes and memory errors it checks its
// promises: an opened set has exactly as many frame lines as its
// template's slots, and a refused one leaves no slot behind.
#include "fuzzrun.h"

#include "platform/paths.h"
#include "print/photoset.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    xq::fuzz::prepareRun(argc, argv);
    if (!QFile::copy(QStringLiteral(XQ_TEMPLATE_DB), xq::programFile(QStringLiteral("dttMB.dat")))
        || !QDir().mkpath(xq::photoSetPath(QStringLiteral("20240101120000"))))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString set = xq::photoSetPath(QStringLiteral("20240101120000"));
    xq::fuzz::writeInput(set + QStringLiteral("psinfo.dat"), data, size);
    xq::PsInfo info;
    info.slotCount = 7;
    info.frameFiles = QStringList{QStringLiteral("old")};
    if (xq::ReadPsInfo(set, info)) {
        if (info.slotCount < 0 || info.frameFiles.size() != info.slotCount)
            std::abort();
    } else if (info.slotCount != 0 || !info.frameFiles.isEmpty()) {
        std::abort();
    }
    return 0;
}
