// The print screen's hot paths on the shipped templates. Not run by CTest:
//   build/bench/print/print_bench --benchmark_min_time=0.5
#include "benchpictures.h"

#include "print/composition.h"
#include "print/frmprint2.h"
#include "print/photoset.h"
#include "shell/appstate.h"
#include "templates/templatedb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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
    qputenv("XQPAI_CAMERA", "none");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QFile::copy(QStringLiteral(XQ_APP_DIR "/dttMB.dat"), home.filePath(QStringLiteral("dttMB.dat")));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
