#pragma once
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QString>

// The shipped frames: every category and every frame in it, drawn on demand.
namespace art {

enum class Storage {
    Jpeg,          // plain JPEG file
    ScrambledJpeg, // JPEG behind the "lqm" marker
    Bitmap,        // plain 24-bit bitmap
    ResignedBitmap // bitmap whose "BM" signature is replaced
};

struct Frame {
    QString category;
    QString fileName;
    Storage storage;
    QImage picture;       // 640 x 480
    QPainterPath window;  // where the picture was cut pure white
};

// Every frame, in the order they are written.
QList<Frame> catalogue();

} // namespace art
