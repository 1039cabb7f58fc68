#pragma once
#include "imaging/clsdib.h"
#include "print/sheetlayout.h"

#include <QImage>
#include <QString>

namespace xq {

// The canvas sizes of a saved sheet and of the wallpaper. A print is
// composed for the page instead, at the printer's resolution.
inline constexpr QSize kSaveCanvas(1280, 960);
inline constexpr QSize kWallpaperCanvas(1024, 768);

// Where a template slot lands on a canvas `canvasWidth` pixels wide: 650
// template units span the width, the same scale on both axes, each edge
// rounded to the nearest pixel and the size at least 1.
QRect canvasSlot(const QRect &slot, int canvasWidth);

// The whole sheet: a white W × H canvas with every shot of the set resampled
// (bilinear) to the exact size of its slot. The canvas is a 24-bit surface
// laid out as the bitmap file stores its rows, so the file is written
// straight from it; toImage() gives the picture to print. A slot without a
// shot file (a set given up half-way) is left white. Stops at the first shot
// that cannot be loaded or resampled, or at a missing slot row: `canvas` is
// then empty and `error` says which shot.
bool ComposeSheet(int W, int H, const QString &setPath, const TemplateSlots &layout, ClsDIB &canvas,
                  QString *error = nullptr);

// The shot of one slot stretched to W × H, whatever its aspect.
bool ComposePhoto(int W, int H, const QString &setPath, int slot, ClsDIB &canvas, QString *error = nullptr);

// Writes a composed canvas as a 24-bit bitmap file through the atomic writer,
// straight from the canvas's memory. False for an empty canvas or a failed
// write, with the reason in *error.
bool writeSheetBitmap(const ClsDIB &canvas, const QString &path, QString *error = nullptr);

// A picture as the bytes of a 24-bit bitmap file (empty for a null picture),
// ready for the atomic writer; the layout writeSheetBitmap() writes.
QByteArray sheetBitmap(const QImage &picture);

} // namespace xq
