// The shot and the print screen's hot paths on the shipped templates, side by
// side. Not run by CTest:
//   build/bench/print/print_bench --benchmark_min_time=0.5
#include "benchpictures.h"

#include "compose/frmxqpai.h"
#include "compose/shooting.h"
#include "print/composition.h"
#include "print/frmprint2.h"
#include "print/photoset.h"
#include "shell/appstate.h"
#include "templates/templatedb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The shipped template with the most slots, and a set of shots for it.
struct BenchSet {
    int templateId = 0;
    xq::TemplateSlots layout;
    QString path;
};

BenchSet &benchSet()
{
    static BenchSet set = [] {
        BenchSet s;
        QString status;
        const xq::RecordSetPtr largest =
            xq::RunSql(QStringLiteral("select mb_id from mb order by ps_no desc, mb_id"), status);
        s.templateId = largest->field(0).toInt();
        xq::readTemplateSlots(s.templateId, s.layout);
        s.path = xq::photoSetPath(QStringLiteral("20240101120000"));
        QDir().mkpath(s.path);
        for (int i = 0; i < s.layout.slotCount; ++i)
            xq::bench::photoPicture(640, 480).save(xq::shotFile(s.path, i), "BMP");
        return s;
    }();
    return set;
}

// The main screen shooting into a set, with the virtual camera's live picture.
xq::frmXqpai &shootingScreen()
{
    static xq::frmXqpai *screen = [] {
        auto *s = new xq::frmXqpai;
        xq::AppState &app = xq::appState();
        app.CurTemplateId = 1;
        app.PhotoSetPath = xq::photoSetPath(QStringLiteral("20240101130000"));
        QDir().mkpath(app.PhotoSetPath);
        s->lblMax->setText(QStringLiteral("99"));
        s->show();
        s->activate();
        QTest::qWait(500); // the first camera frames
        return s;
    }();
    return *screen;
}

// From the press to the shot's pixels: the copy of the preview stack.
void BM_ShotPixels(benchmark::State &state)
{
    xq::frmXqpai &screen = shootingScreen();
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.shooting->GrabPreview());
}
BENCHMARK(BM_ShotPixels)->Unit(benchmark::kMillisecond);

// From the press (self-timer off) to the shot file in place, and the next
// slot shown.
void BM_ShotFileInPlace(benchmark::State &state)
{
    xq::frmXqpai &screen = shootingScreen();
    for (auto _ : state) {
        screen.lblValue->setText(QStringLiteral("1"));
        screen.shooting->cmdShot_Click();
    }
}
BENCHMARK(BM_ShotFileInPlace)->Unit(benchmark::kMillisecond);

void BM_ComposeSheet(benchmark::State &state)
{
    const BenchSet &set = benchSet();
    for (auto _ : state) {
        QImage canvas;
        benchmark::DoNotOptimize(xq::ComposeSheet(1280, 960, set.path, set.layout, canvas));
    }
    state.SetLabel(std::to_string(set.layout.slotCount) + " slots at 1280x960");
}
BENCHMARK(BM_ComposeSheet)->Unit(benchmark::kMillisecond);

void BM_LayoutPreview(benchmark::State &state)
{
    const BenchSet &set = benchSet();
    xq::AppState &app = xq::appState();
    app.BrowseOnly = false;
    app.CurTemplateId = set.templateId;
    app.SlotCount = set.layout.slotCount;
    app.PhotoSetPath = set.path;
    app.SlotFrameFiles = QStringList(set.layout.slotCount, QStringLiteral("frame.jpg"));
    xq::frmPrint2 screen;
    screen.show();
    for (auto _ : state)
        screen.LayoutPreview();
    state.SetLabel(std::to_string(set.layout.slotCount) + " slots");
}
BENCHMARK(BM_LayoutPreview)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A program folder of its own with the shipped templates.
    QTemporaryDir home;
    qputenv("XQPAI_HOME", home.path().toLocal8Bit());
    qputenv("XQPAI_CAMERA", "test:640x480:smpte");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QFile::copy(QStringLiteral(XQ_APP_DIR "/dttMB.dat"), home.filePath(QStringLiteral("dttMB.dat")));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
