#include "frames/framelibrary.h"
#include "frames/maskregion.h"
#include "imaging/picturefiles.h"

#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A typical frame: a patterned border around a rounded, antialiased window.
QImage typicalFrame()
{
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(250, 214, 226));
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 110, 150));
    for (int y = 0; y < 480; y += 40)
        for (int x = 0; x < 640; x += 40)
            p.drawEllipse(QPointF(x, y), 8, 8);
    QPainterPath window;
    window.addEllipse(QRectF(96, 74, 448, 350));
    p.setPen(QPen(QColor(236, 236, 236), 20));
    p.drawPath(window);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(window);
    p.setBrush(QColor(196, 140, 96));
    p.drawEllipse(QPointF(320, 80), 60, 50);
    return frame;
}

// Argument 0 writes the mask to the ordinary temporary folder (the atomic save
// syncs it to disk); argument 1 to a memory file system, which leaves the
// making of the mask itself.
void MakeFrameMask(benchmark::State &state)
{
    const QImage frame = typicalFrame();
    QTemporaryDir dir(state.range(0) ? QStringLiteral("/dev/shm/xq-bench-XXXXXX") : QString());
    const QString mask = dir.filePath(QStringLiteral("mframe.bmp"));
    int columns = 0;
    for (auto _ : state)
        xq::MakeFrameMask(frame, mask, [&](int) { ++columns; });
    benchmark::DoNotOptimize(columns);
}
BENCHMARK(MakeFrameMask)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void SetMaskRegion(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString maskFile = dir.filePath(QStringLiteral("mframe.bmp"));
    QImage mask;
    if (!xq::MakeFrameMask(typicalFrame(), maskFile) || !xq::LoadBitmapFile(mask, maskFile)) {
        state.SkipWithError("cannot make the mask");
        return;
    }
    int rects = 0;
    for (auto _ : state)
        rects = xq::SetMaskRegion(mask, 0).rectCount();
    state.counters["rects"] = rects;
}
BENCHMARK(SetMaskRegion)->Unit(benchmark::kMillisecond);

} // namespace
