// The share server as a phone meets it: a new connection, one request, the
// time to the answer's first byte, for a sheet already made and for one made
// afresh; eight phones fetching the sheet ten times each at once; the
// process's resident memory while the full number of clients fetch the
// sheet. Beside it, Python's own file server serving the same bytes, as a
// yardstick on the same machine. Not run by CTest:
//   build/bench/share/share_bench --benchmark_min_time=0.5
#include "platform/log.h"
#include "platform/paths.h"
#include "print/photoset.h"
#include "share/shareserver.h"
#include "share/sharing.h"
#include "templates/templatedb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QBuffer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Shared {
    std::unique_ptr<xq::ShareServer> server;
    QByteArray page; // the page's path
    QString set;
    quint16 pythonPort = 0; // 0: not running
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

quint16 sharePort()
{
    return g_shared->server->settings().port;
}

QTcpSocket *ask(const QByteArray &target, quint16 port = sharePort())
{
    auto *socket = new QTcpSocket;
    socket->connectToHost(QHostAddress::LocalHost, port);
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

// A shot written anew, as a retake does: the sheet must be made again.
void retake()
{
    const QString shot = xq::shotFile(g_shared->set, 0);
    QImage picture(shot);
    xq::writeFileAtomically(shot, [&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
        return bytes;
    }());
}

void firstByte(benchmark::State &state, const QByteArray &target, quint16 port, bool madeAfresh = false)
{
    if (port == 0) {
        state.SkipWithError("no server");
        return;
    }
    for (auto _ : state) {
        if (madeAfresh)
            retake();
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QTcpSocket> socket(ask(target, port));
        socket->waitForReadyRead(10000);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        if (!answer(*socket).startsWith("HTTP/1."))
            state.SkipWithError("no answer");
        socket->disconnectFromHost();
    }
}

void BM_PageFirstByte(benchmark::State &state) { firstByte(state, g_shared->page, sharePort()); }
BENCHMARK(BM_PageFirstByte)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SheetFirstByte(benchmark::State &state) { firstByte(state, g_shared->page + "sheet.jpg", sharePort()); }
BENCHMARK(BM_SheetFirstByte)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SheetFirstByteMadeAfresh(benchmark::State &state)
{
    firstByte(state, g_shared->page + "sheet.jpg", sharePort(), true);
}
BENCHMARK(BM_SheetFirstByteMadeAfresh)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PythonSheetFirstByte(benchmark::State &state) { firstByte(state, "/sheet.jpg", g_shared->pythonPort); }
BENCHMARK(BM_PythonSheetFirstByte)->UseManualTime()->Unit(benchmark::kMillisecond);

// Eight phones at once, each fetching the sheet ten times on a connection
// of its own every time (as a loop of command-line fetches does); the time
// for all 80, and how many were not answered 200.
void crowd(benchmark::State &state, const QByteArray &target, quint16 port)
{
    if (port == 0) {
        state.SkipWithError("no server");
        return;
    }
    std::atomic<int> refused = 0;
    for (auto _ : state) {
        std::vector<std::thread> phones;
        for (int i = 0; i < 8; ++i)
            phones.emplace_back([&] {
                for (int fetch = 0; fetch < 10; ++fetch) {
                    std::unique_ptr<QTcpSocket> socket(ask(target, port));
                    const QByteArray bytes = answer(*socket);
                    if (!bytes.startsWith("HTTP/1.1 200") && !bytes.startsWith("HTTP/1.0 200"))
                        ++refused;
                    socket->disconnectFromHost();
                }
            });
        for (std::thread &phone : phones)
            phone.join();
    }
    state.counters["not_200"] = refused.load();
}

void BM_EightPhonesTenSheets(benchmark::State &state) { crowd(state, g_shared->page + "sheet.jpg", sharePort()); }
BENCHMARK(BM_EightPhonesTenSheets)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PythonEightPhonesTenSheets(benchmark::State &state) { crowd(state, "/sheet.jpg", g_shared->pythonPort); }
BENCHMARK(BM_PythonEightPhonesTenSheets)->Unit(benchmark::kMillisecond)->UseRealTime();
// Every client connected at once, each fetching the sheet to its end.
void BM_FullHouse(benchmark::State &state)
{
    const int clients = g_shared->server->settings().maxClients;
    double peakKb = 0;
    for (auto _ : state) {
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
    shared.set = set;
    g_shared = &shared;

    // The yardstick: Python's file server with the very bytes of the sheet.
    QTemporaryDir served;
    QProcess python;
    {
        std::unique_ptr<QTcpSocket> socket(ask(shared.page + "sheet.jpg"));
        const QByteArray sheet = answer(*socket);
        QFile file(served.filePath(QStringLiteral("sheet.jpg")));
        if (file.open(QIODevice::WriteOnly))
            file.write(sheet.mid(sheet.indexOf("\r\n\r\n") + 4));
    }
    QTcpServer probe; // a free port for it
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 pythonPort = probe.serverPort();
    probe.close();
    // It logs every request; nothing reads that here.
    python.setStandardOutputFile(QProcess::nullDevice());
    python.setStandardErrorFile(QProcess::nullDevice());
    python.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(pythonPort),
                                             QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                             QStringLiteral("--directory"), served.path()});
    python.waitForStarted(5000);
    for (int i = 0; i < 100 && python.state() == QProcess::Running; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, pythonPort);
        if (socket.waitForConnected(100)) {
            shared.pythonPort = pythonPort;
            break;
        }
        QThread::msleep(50);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("rss_before_server_MiB", QByteArray::number(startKb / 1024, 'f', 1).toStdString());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    python.terminate();
    python.waitForFinished(5000);
    return 0;
}
