// Feeds arbitrary files to the frame picture loaders. The first byte picks
// the loader (even: LoadFramePicture, odd: LoadBitmapFile), the rest is the
// file. Beyond crashes and memory errors it checks the loaders' promises: a
// failure keeps the target and explains itself, and no "pic.tmp" is left.
#include "fuzzrun.h"

#include "imaging/picturefiles.h"
#include "platform/paths.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {

QImage sentinel()
{
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(0x123456);
    return picture;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    xq::fuzz::prepareRun(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString input = xq::programFile(QStringLiteral("input"));
    xq::fuzz::writeInput(input, data + 1, size - 1);
    QImage target = sentinel();
    QString error;
    const bool loaded = (data[0] & 1) ? xq::LoadBitmapFile(target, input, &error)
                                      : xq::LoadFramePicture(target, input, &error);
    if (!loaded && (target != sentinel() || error.isEmpty()))
        std::abort();
    if (loaded && target.isNull())
        std::abort();
    if (QFile::exists(xq::programFile(QStringLiteral("pic.tmp"))))
        std::abort();
    return 0;
}
