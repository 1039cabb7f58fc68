// Frames per second the capture window can take and paint at 640 × 480, and
// the user-interface thread's time per frame.
//
//   BM_PaintNewestFrame/W/H  a W × H frame put into the window's newest-frame
//                            slot and painted, stretched to 640 × 480, as the
//                            preview timer does; as fast as it goes.
//   BM_LivePreview           the virtual camera at 640 × 480, 30 frames per
//                            second: every frame that arrives is painted.
//   BM_LivePictureAgain      a paused camera (no live picture on show) switched
//                            on again: the time until its first new frame.
// "CPU" is the user-interface thread's time; frames_per_s counts paints.
#include "capture/internals.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

using namespace xq;

// A window connected to the virtual camera; `keepStreaming` false stops the
// pipeline so that only the frames the benchmark puts in are painted.
std::unique_ptr<CaptureWindow> connectedWindow(const char *camera, bool keepStreaming)
{
    qputenv("XQPAI_CAMERA", camera);
    auto window = std::make_unique<CaptureWindow>(QStringLiteral("bench"), nullptr);
    window->resize(640, 480);
    window->setScale(true);
    if (!window->driverConnect(0))
        return nullptr;
    CaptureStatus status;
    window->getStatus(status);
    if (!keepStreaming)
        CaptureInternals::pipeline(*window)->stop();
    return window;
}

QImage cameraFrame(QSize size, QColor colour)
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(colour);
    QPainter(&frame).drawEllipse(frame.rect().adjusted(10, 10, -10, -10));
    return frame;
}

void BM_PaintNewestFrame(benchmark::State &state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const auto window = connectedWindow("test:320x240", false);
    if (!window) {
        state.SkipWithError("virtual camera did not connect");
        return;
    }
    const QImage frames[] = {cameraFrame(size, Qt::red), cameraFrame(size, Qt::blue)};
    QImage screen(640, 480, QImage::Format_RGB32);
    auto &slot = CaptureInternals::slot(*window);
    std::size_t n = 0;
    for (auto _ : state) {
        slot.put(frames[n++ % 2]);
        window->render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintNewestFrame)
    ->Args({640, 480})
    ->Args({320, 240})
    ->Args({352, 288})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond);

double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_LivePreview(benchmark::State &state)
{
    const auto window = connectedWindow("test:640x480:ball", true);
    if (!window) {
        state.SkipWithError("virtual camera did not connect");
        return;
    }
    QImage screen(640, 480, QImage::Format_RGB32);
    auto &slot = CaptureInternals::slot(*window);
    std::uint64_t shown = slot.sequence();
    std::size_t frames = 0;
    double paintSeconds = 0;
    for (auto _ : state) {
        // Wait for the next frame without burning the thread's time.
        while (slot.sequence() == shown)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        shown = slot.sequence();
        const double before = threadSeconds();
        window->render(&screen);
        paintSeconds += threadSeconds() - before;
        ++frames;
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["paint_ms_per_frame"] = frames ? paintSeconds * 1000.0 / double(frames) : 0.0;
}
BENCHMARK(BM_LivePreview)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);

void BM_LivePictureAgain(benchmark::State &state)
{
    const auto window = connectedWindow("test:640x480:ball", true);
    if (!window) {
        state.SkipWithError("virtual camera did not connect");
        return;
    }
    auto &slot = CaptureInternals::slot(*window);
    for (auto _ : state) {
        state.PauseTiming();
        window->setPreview(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::uint64_t before = slot.sequence();
        state.ResumeTiming();
        window->setPreview(true);
        while (slot.sequence() == before)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}
BENCHMARK(BM_LivePictureAgain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
