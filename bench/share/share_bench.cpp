// The share server as a phone meets it: a new connection, one request, the
// time to the answer's first byte; and the process's resident memory while
// the full number of clients fetch the sheet at once. Not run by CTest:
//   build/bench/share/share_bench --benchmark_min_time=0.5
#include "platform/log.h"
#include "print/photoset.h"
#include "share/shareserver.h"
#include "share/sharing.h"
#include "templates/templatedb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

struct Shared {
    std::unique_ptr<xq::ShareServer> server;
    QByteArray page; // the page's path
};

Shared *g_shared = nullptr;

// kB of a line of /proc/self/status ("VmRSS", "VmHWM").
double statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toDouble();
    return 0;
}

QTcpSocket *ask(const QByteArray &target)
{
    auto *socket = new QTcpSocket;
    socket->connectToHost(QHostAddress::LocalHost, g_shared->server->settings().port);
    socket->waitForConnected(5000);
    socket->write("GET " + target + " HTTP/1.1\r\nHost: bench\r\n\r\n");
    return socket;
}

// Reads one whole answer: its headers and the body they announce.
QByteArray answer(QTcpSocket &socket)
{
    QByteArray bytes;
    qint64 want = -1;
    for (;;) {
        bytes += socket.readAll();
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        if (want < 0 && end >= 0) {
            const qsizetype at = bytes.indexOf("Content-Length: ");
            want = end + 4 + (at >= 0 && at < end ? bytes.mid(at + 16, bytes.indexOf('\r', at) - at - 16).toLongLong() : 0);
        }
        if ((want >= 0 && bytes.size() >= want) || !socket.waitForReadyRead(10000))
            return bytes;
    }
}

void firstByte(benchmark::State &state, const QByteArray &file)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QTcpSocket> socket(ask(g_shared->page + file));
        socket->waitForReadyRead(10000);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!answer(*socket).startsWith("HTTP/1.1 200"))
            state.SkipWithError("no page");
        socket->disconnectFromHost();
    }
}

void BM_PageFirstByte(benchmark::State &state) { firstByte(state, ""); }
BENCHMARK(BM_PageFirstByte)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SheetFirstByte(benchmark::State &state) { firstByte(state, "sheet.jpg"); }
BENCHMARK(BM_SheetFirstByte)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every client connected at once, each fetching the sheet to its end.
void BM_FullHouse(benchmark::State &state)
{
    const int clients = g_shared->server->settings().maxClients;
    double peakKb = 0;
    for (auto _ : state) {
        // The connections closed before still count until the server has
        // seen them go.
        state.PauseTiming();
        QThread::msleep(300);
        state.ResumeTiming();
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < clients; ++i)
            sockets.emplace_back(ask(g_shared->page + "sheet.jpg"));
        for (auto &socket : sockets)
            if (!answer(*socket).startsWith("HTTP/1.1 200"))
                state.SkipWithError("a client was not served");
        peakKb = std::max(peakKb, statusKb("VmRSS"));
    }
    state.counters["clients"] = clients;
    state.counters["rss_MiB"] = peakKb / 1024;
    state.counters["peak_rss_MiB"] = statusKb("VmHWM") / 1024;
}
BENCHMARK(BM_FullHouse)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XQPAI_HOME", home.path().toLocal8Bit());
    QFile::copy(QStringLiteral(XQ_APP_DIR "/dttMB.dat"), home.filePath(QStringLiteral("dttMB.dat")));
    QCoreApplication app(argc, argv);
    xq::echoLogToStandardError(qEnvironmentVariableIsSet("SHARE_BENCH_LOG"));
    const double startKb = statusKb("VmRSS");

    // One set of the first shipped template, with camera-sized shots.
    QString status;
    const xq::RecordSetPtr first = xq::RunSql(QStringLiteral("select mb_id, ps_no from mb"), status);
    if (!first || first->eof())
        return 1;
    const int id = first->field(0).toInt();
    const int slotCount = first->field(1).toInt();
    const QString name = QStringLiteral("20240101120000");
    QDir().mkpath(xq::photoSetPath(name));
    const QString set = xq::photoSetPath(name);
    QStringList frames;
    for (int i = 0; i < slotCount; ++i) {
        QImage shot(640, 480, QImage::Format_RGB888);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                shot.setPixel(x, y, qRgb(x * 255 / 639, y * 255 / 479, (x + y + i * 80) & 255));
        shot.save(xq::shotFile(set, i), "BMP");
        frames.append(QStringLiteral("f.jpg"));
    }
    xq::WritePsInfo(set, id, frames);
    xq::ShareToken token;
    xq::shareTokenFor(set, token);

    xq::ShareSettings settings;
    settings.enabled = true;
    settings.host = QHostAddress::LocalHost;
    settings.port = 0;
    Shared shared;
    shared.server = xq::ShareServer::start(settings);
    if (!shared.server)
        return 1;
    shared.page = "/" + name.toLatin1() + "/" + token.text + "/";
    g_shared = &shared;

    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("rss_before_server_MiB", QByteArray::number(startKb / 1024, 'f', 1).toStdString());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
