// Feeds arbitrary files to LoadFrameDIB, the reader of shots. Beyond crashes
// and memory errors it checks its promises: a failure keeps the surface and
// explains itself, and a surface taken straight from a plain 24-bit bitmap's
// rows is the one the picture loader makes of the same file.
#include "fuzzrun.h"

#include "imaging/bmpformat.h"
#include "imaging/clsdib.h"
#include "imaging/picturefiles.h"
#include "imaging/resample.h"
#include "platform/paths.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool samePixels(const xq::ClsDIB &a, const xq::ClsDIB &b)
{
    return a.Width() == b.Width() && a.Height() == b.Height() && a.DataSize() == b.DataSize()
           && std::memcmp(a.DataPtr(), b.DataPtr(), a.DataSize()) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    xq::fuzz::prepareRun(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = xq::programFile(QStringLiteral("1.bmp"));
    xq::fuzz::writeInput(input, data, size);
    xq::ClsDIB surface;
    if (!surface.Create(1, 1, 24, true))
        std::abort();
    QString error;
    if (!xq::LoadFrameDIB(surface, input, &error)) {
        if (error.isEmpty() || surface.Width() != 1 || surface.Height() != 1)
            std::abort();
        return 0;
    }
    if (surface.ColorBit() != 24 || surface.Width() < 1 || surface.Height() < 1)
        std::abort();
    QByteArray picture;
    xq::detail::Bitmap24Rows rows;
    QImage decoded;
    xq::ClsDIB expected;
    if (xq::readFramePictureBytes(input, picture, nullptr, xq::MaxShotFileBytes)
        && xq::detail::plainBitmap24(picture, rows) && xq::loadPictureData(decoded, picture)
        && xq::DIBFromPicture(expected, QString(), decoded, true, 24) && !samePixels(surface, expected))
        std::abort();
    return 0;
}
