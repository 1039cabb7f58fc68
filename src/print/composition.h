#pragma once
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
// (bilinear) to the exact size of its slot. Stops at the first shot that
// cannot be loaded or resampled, or at a missing slot row: `canvas` is then
// null and `error` says which shot.
bool ComposeSheet(int W, int H, const QString &setPath, const TemplateSlots &layout, QImage &canvas,
                  QString *error = nullptr);

// The shot of one slot stretched to W × H, whatever its aspect.
bool ComposePhoto(int W, int H, const QString &setPath, int slot, QImage &canvas, QString *error = nullptr);

// A composed canvas as the bytes of a 24-bit bitmap file (empty for a null
// canvas), ready for the atomic writer.
QByteArray sheetBitmap(const QImage &canvas);

} // namespace xq
