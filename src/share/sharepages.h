#pragma once
#include <QByteArray>
#include <QString>

namespace xq {

// What the share server sends for one set: the page, the composed sheet and
// the single shots, made from the set's files (the server keeps what it
// made, see sharecache.h).

// One response body and its type.
struct SharedFile {
    QByteArray body;
    QByteArray type;
};

inline constexpr int kShareJpegQuality = 92;

// The page of the set `setName`: the sheet, a download link and every shot,
// all by relative address. Empty when the set does not open.
bool sharePage(const QString &setPath, const QString &setName, SharedFile &file);

// The sheet composed as for a saved sheet (1280 × 960) as a JPEG.
bool shareSheet(const QString &setPath, SharedFile &file, QString *error = nullptr);

// The shot of `slot` (from 0) as a JPEG at its own size.
bool shareShot(const QString &setPath, int slot, SharedFile &file, QString *error = nullptr);

} // namespace xq
