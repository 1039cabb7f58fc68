#pragma once
#include "imaging/clsdib.h"

#include <QImage>
#include <QString>

namespace xq {

// Fills `surface` from a picture: `bitmap` when it is not null, otherwise the
// picture file `fileName` (icons are not taken). With `newSize` the surface
// is remade at the picture's size with `bits` bits per pixel (16, 24 or 32);
// without it the picture is smooth-stretched into the surface as it is
// (a surface never made counts as `newSize`). The caller's picture is only read.
bool DIBFromPicture(ClsDIB &surface, const QString &fileName, const QImage &bitmap,
                    bool newSize, int bits);

// The resampling methods of ResizeDIB, by number.
enum ResizeMethod {
    NearestNeighbour = 0, // "最邻近插值"
    HalftoneStretch = 1,  // "StretchBlt": Qt's smooth scaling
    Bilinear = 2,         // "双线性内插值"
    CubicConvolution = 3, // "三次卷积法"
};

// Resamples the 24-bit surface `source` into `destination`, which is remade
// at width x height, 24 bits. Returns false and leaves `destination`
// untouched for an empty or non-24-bit source, a width or height below 2 or
// an unknown method. The first and last destination columns (and rows, in
// memory order: bottom row first) land on the first and last source ones.
//
// Methods 0, 2 and 3 give the same bytes on every machine: positions are
// computed in double precision, every other step in single precision in a
// fixed order without fused multiply-add, and results are rounded to nearest
// (halves to even) and clamped into 0 ... 255.
bool ResizeDIB(int method, ClsDIB &destination, const ClsDIB &source, int width, int height);

// Resamples `source` bilinearly to the size of `place` straight into
// `canvas`, with its top-left corner at place's (rows counted from the top
// of the picture as drawn) and clipped to the canvas: the bytes that
// ResizeDIB(Bilinear, ...) and a PutTo() of the result at that corner give,
// without the surface in between. False, with the canvas untouched, where
// ResizeDIB refuses (an empty or non-24-bit source, a place narrower or
// lower than 2 pixels) and for a canvas that is not 24 bits.
bool ResizeDIBInto(ClsDIB &canvas, const QRect &place, const ClsDIB &source);

// What myScale() achieved.
enum class ScaleOutcome {
    Scaled,    // picD holds the scaled picture (and "tmp.tmp" is written for index 0)
    NoPicture, // nothing to scale; picD is null; no message is due
    Failed,    // resampling failed; picD holds the unscaled picture; show "处理失败"
};

// The text shown when myScale() reports ScaleOutcome::Failed.
inline QString scaleFailedMessage() { return QStringLiteral("处理失败"); }

// Scales `pic` with bilinear resampling into `picD`: to 640 x 480, or for
// Index 2 to dWidth x round(photoImageHeight x 2.5). For Index 0 the result
// is also written as a 256-colour bitmap to "tmp.tmp" in the program folder
// (whoever reads that file deletes it).
ScaleOutcome myScale(const QImage &pic, int dWidth, int Index, QImage &picD,
                     int photoImageHeight = 0);

} // namespace xq
