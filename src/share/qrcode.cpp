#include "share/qrcode.h"

#include <qrencode.h>

#include <memory>

namespace xq {

QImage qrCodeImage(const QString &text)
{
    constexpr int kQuietModules = 4;
    // Case-sensitive 8-bit input: the encoder still packs the runs of digits
    // and upper-case letters into its compact modes.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        return {};
    const int width = code->width;
    const int side = width + 2 * kQuietModules;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < width; ++y) {
        uchar *row = image.scanLine(y + kQuietModules) + kQuietModules;
        for (int x = 0; x < width; ++x)
            if (code->data[y * width + x] & 1)
                row[x] = 0;
    }
    return image;
}

} // namespace xq
