// Resampling and 256-colour bitmap writing, with OpenCV's resize on the same
// pixels as the yardstick. Not run by CTest:
//   build/bench/imaging/imaging_bench --benchmark_min_time=0.5
#include "benchpictures.h"

#include "imaging/picturefiles.h"
#include "imaging/resample.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

struct SizeCase {
    int sw, sh, dw, dh;
};
const SizeCase sizeCases[] = {{640, 480, 1280, 960}, {1280, 960, 630, 473}};

xq::ClsDIB sourceSurface(const SizeCase &c)
{
    xq::ClsDIB s;
    xq::DIBFromPicture(s, QString(), xq::bench::photoPicture(c.sw, c.sh), true, 24);
    return s;
}

void label(benchmark::State &state, const SizeCase &c)
{
    state.SetLabel(std::to_string(c.sw) + "x" + std::to_string(c.sh) + "->" + std::to_string(c.dw) + "x"
                   + std::to_string(c.dh));
    state.SetItemsProcessed(state.iterations() * c.dw * c.dh);
}

// Arguments: method, size case.
void BM_ResizeDIB(benchmark::State &state)
{
    const SizeCase &c = sizeCases[state.range(1)];
    const xq::ClsDIB source = sourceSurface(c);
    for (auto _ : state) {
        xq::ClsDIB destination;
        benchmark::DoNotOptimize(xq::ResizeDIB(int(state.range(0)), destination, source, c.dw, c.dh));
        benchmark::DoNotOptimize(destination.DataPtr());
    }
    label(state, c);
}
BENCHMARK(BM_ResizeDIB)->ArgsProduct({{0, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

// Arguments: interpolation (cv::INTER_*), size case. Single-threaded, the
// same bottom-up 24-bit rows as the surface, a fresh destination each time.
void BM_OpenCVResize(benchmark::State &state)
{
    cv::setNumThreads(1);
    const SizeCase &c = sizeCases[state.range(1)];
    xq::ClsDIB source = sourceSurface(c);
    const cv::Mat in(c.sh, c.sw, CV_8UC3, source.DataPtr(), std::size_t(source.WidthBytes()));
    for (auto _ : state) {
        cv::Mat out;
        cv::resize(in, out, cv::Size(c.dw, c.dh), 0, 0, int(state.range(0)));
        benchmark::DoNotOptimize(out.data);
    }
    label(state, c);
}
BENCHMARK(BM_OpenCVResize)
    ->ArgsProduct({{cv::INTER_NEAREST, cv::INTER_LINEAR, cv::INTER_CUBIC}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_Save256ColorBitmap(benchmark::State &state)
{
    const QImage picture = xq::bench::photoPicture(640, 480);
    QTemporaryDir dir;
    const QString path = dir.filePath("mask.bmp");
    for (auto _ : state)
        benchmark::DoNotOptimize(xq::Save256ColorBitmap(picture, path));
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_Save256ColorBitmap)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The loaders keep a scratch file in the program folder.
    QTemporaryDir home;
    qputenv("XQPAI_HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
