// The two waits a user feels while choosing frames and shooting, on the
// shipped frames of the largest category (45 frames), in a program folder of
// its own with every thumbnail and mask already on disk:
//
//   BM_SlotChange/F   all ReFreshMask does for frame F: read the frame and
//                     its mask, scale both to 640 x 480, map the mask to the
//                     palette, cut the region and hand picture and region to
//                     the overlay window, which repaints. F is 0 for a plain
//                     JPEG frame, 1 for a scrambled JPEG (restored through a
//                     scratch file), 2 for a bitmap. Target: under 25 ms.
//   BM_GridFill45     a category button of the frame selection: the
//                     category listed, its previews loaded and the grid of
//                     45 thumbnails laid out from disk. Target: under 100 ms.
#include "compose/frameoverlay.h"
#include "frames/framegrid.h"
#include "frames/framelibrary.h"
#include "frames/frmxksel.h"
#include "shell/appstate.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace xq;

const QString kCategory = QStringLiteral("可爱卡通");

// The program folder of the run: the shipped template database and the
// category, with every companion made beforehand.
struct BenchFolder {
    QTemporaryDir dir;
    QString category;
    // A plain JPEG, a scrambled JPEG and a bitmap frame.
    QString sample(qint64 kind) const
    {
        static const char *names[] = {"ka01.jpg", "ka08.jpg", "ka05.bmp"};
        return category + QLatin1String(names[kind]);
    }

    BenchFolder()
    {
        qputenv("XQPAI_HOME", dir.path().toLocal8Bit());
        const QDir app(QStringLiteral(XQ_APP_DIR));
        QFile::copy(app.filePath(QStringLiteral("dttMB.dat")), dir.filePath(QStringLiteral("dttMB.dat")));
        category = dir.filePath(QStringLiteral("bkg/") + kCategory) + QLatin1Char('/');
        QDir().mkpath(category);
        const QString shipped = app.filePath(QStringLiteral("bkg/") + kCategory) + QLatin1Char('/');
        for (const QString &name : listFrames(shipped, EmptyFrames::Keep)) {
            QFile::copy(shipped + name, category + name);
            QImage picture;
            if (!loadFrameFile(picture, category + name) || !MakeFrameMask(picture, maskPath(category + name)) ||
                !MakeFrameThumbnail(listThumbnailPath(category + name), category + name))
                qFatal("cannot prepare %s", qPrintable(name));
        }
    }
};

BenchFolder &folder()
{
    static BenchFolder f;
    return f;
}

void BM_SlotChange(benchmark::State &state)
{
    const QString frame = folder().sample(state.range(0));
    state.SetLabel(QFileInfo(frame).fileName().toStdString());
    QWidget screen; // the overlay is a child window, as on the main screen
    screen.resize(700, 540);
    FrameOverlay overlay(&screen);
    overlay.setGeometry(28, 26, 640, 480);
    screen.show();
    for (auto _ : state) {
        if (!overlay.showFrame(frame, maskPath(frame)))
            state.SkipWithError("frame not shown");
        QApplication::processEvents(); // the overlay repaints
    }
}
BENCHMARK(BM_SlotChange)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridFill45(benchmark::State &state)
{
    appState().CurTemplateId = 2;
    frmXKSel screen;
    screen.show();
    QApplication::processEvents();
    for (auto _ : state) {
        screen.grid->cmdTypeSel_Click(kCategory);
        QApplication::processEvents();
    }
    state.counters["thumbnails"] = double(screen.grid->imgList.size());
}
BENCHMARK(BM_GridFill45)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    folder();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
