#pragma once
#include <QImage>
#include <QString>

namespace xq {

// `text` as a QR code (error correction level M): one pixel per module,
// black on white, with the standard quiet zone of four modules round it.
// Null when the text does not fit a code.
QImage qrCodeImage(const QString &text);

} // namespace xq
