// The shot and the print screen's hot paths on the shipped templates, side by
// side, and writing a sheet file beside the same work done with OpenCV. Not
// run by CTest:
//   build/bench/print/print_bench --benchmark_min_time=0.5
// The files go to the temporary folder; TMPDIR=/dev/shm times the code alone,
// without the disk's flush that the atomic writer waits for.
#include "benchpictures.h"

#include "compose/frmxqpai.h"
#include "compose/shooting.h"
#include "print/composition.h"
#include "print/frmprint2.h"
#include "print/photoset.h"
#include "shell/appstate.h"
#include "templates/templatedb.h"

#include "platform/paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <map>

namespace {

// A shipped template and a set of 640 x 480 shots for it.
struct BenchSet {
    int templateId = 0;
    xq::TemplateSlots layout;
    QString path;
};

// The first shipped template with `count` slots; 0 for the one with the most.
const BenchSet &benchSet(int count = 0)
{
    static std::map<int, BenchSet> sets;
    auto found = sets.find(count);
    if (found != sets.end())
        return found->second;
    BenchSet s;
    QString status;
    const QString query = count > 0 ? QStringLiteral("select mb_id from mb where ps_no = %1 order by mb_id").arg(count)
                                    : QStringLiteral("select mb_id from mb order by ps_no desc, mb_id");
    s.templateId = xq::RunSql(query, status)->field(0).toInt();
    xq::readTemplateSlots(s.templateId, s.layout);
    s.path = xq::photoSetPath(QStringLiteral("20240101%1").arg(s.templateId, 6, 10, QLatin1Char('0')));
    QDir().mkpath(s.path);
    for (int i = 0; i < s.layout.slotCount; ++i)
        xq::bench::photoPicture(640, 480).save(xq::shotFile(s.path, i), "BMP");
    return sets.emplace(count, s).first->second;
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

// Arguments: canvas width and height (the print's and an A4 page at 300 dpi).
void BM_ComposeSheet(benchmark::State &state)
{
    const BenchSet &set = benchSet();
    const int W = int(state.range(0)), H = int(state.range(1));
    for (auto _ : state) {
        xq::ClsDIB canvas;
        benchmark::DoNotOptimize(xq::ComposeSheet(W, H, set.path, set.layout, canvas));
    }
    state.SetLabel(std::to_string(set.layout.slotCount) + " slots at " + std::to_string(W) + "x" + std::to_string(H));
}
BENCHMARK(BM_ComposeSheet)->Args({1280, 960})->Args({3508, 2480})->Unit(benchmark::kMillisecond);

// Arguments of the sheet-file pairs: slot count, canvas width and height.
void sheetArgs(benchmark::internal::Benchmark *b)
{
    b->Args({2, 1280, 960})->Args({9, 1280, 960})->Args({9, 3508, 2480})->Unit(benchmark::kMillisecond);
}

QString sheetOutput(const char *name)
{
    return xq::programFile(QString::fromLatin1(name));
}

void sheetLabel(benchmark::State &state, const BenchSet &set)
{
    state.SetLabel(std::to_string(set.layout.slotCount) + " slots at " + std::to_string(state.range(1)) + "x"
                   + std::to_string(state.range(2)));
}

// The print screen's save: compose the sheet and write it as a bitmap file.
void BM_WriteSheet(benchmark::State &state)
{
    const BenchSet &set = benchSet(int(state.range(0)));
    const QString out = sheetOutput("sheet.bmp");
    for (auto _ : state) {
        xq::ClsDIB canvas;
        if (!xq::ComposeSheet(int(state.range(1)), int(state.range(2)), set.path, set.layout, canvas)
            || !xq::writeSheetBitmap(canvas, out))
            state.SkipWithError("the sheet was not written");
    }
    sheetLabel(state, set);
}
BENCHMARK(BM_WriteSheet)->Apply(sheetArgs);

// The same work with OpenCV, single-threaded: read each shot, resize it
// (INTER_LINEAR) into its slot of a white canvas, write the canvas as a .bmp.
void BM_OpenCVWriteSheet(benchmark::State &state)
{
    cv::setNumThreads(1);
    const BenchSet &set = benchSet(int(state.range(0)));
    const int W = int(state.range(1)), H = int(state.range(2));
    const std::string out = sheetOutput("opencv.bmp").toStdString();
    for (auto _ : state) {
        cv::Mat canvas(H, W, CV_8UC3, cv::Scalar::all(255));
        for (int i = 0; i < set.layout.slotCount; ++i) {
            const cv::Mat shot = cv::imread(xq::shotFile(set.path, i).toStdString(), cv::IMREAD_COLOR);
            const QRect place = xq::canvasSlot(set.layout.rows[i], W);
            const cv::Rect slot(place.x(), place.y(), place.width(), place.height());
            const cv::Rect shown = slot & cv::Rect(0, 0, W, H);
            if (shown == slot) {
                cv::Mat into = canvas(slot);
                cv::resize(shot, into, slot.size(), 0, 0, cv::INTER_LINEAR);
            } else {
                cv::Mat whole;
                cv::resize(shot, whole, slot.size(), 0, 0, cv::INTER_LINEAR);
                whole(shown - slot.tl()).copyTo(canvas(shown));
            }
        }
        if (!cv::imwrite(out, canvas))
            state.SkipWithError("OpenCV did not write the sheet");
    }
    sheetLabel(state, set);
}
BENCHMARK(BM_OpenCVWriteSheet)->Apply(sheetArgs);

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
