#include "logtext.h"
#include "printfixture.h"

#include "platform/paths.h"
#include "print/photoset.h"
#include "share/sharecache.h"
#include "share/shareserver.h"
#include "share/sharing.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>

using namespace xq;
using namespace xq::test;

namespace {

const QString kSet = QStringLiteral("20240101120000");

struct Reply {
    int status = 0;
    QByteArray body;
    QByteArray type;
    QByteArray disposition;
    qint64 length = -1;
};

// One request through Qt's own client; the server runs on its own thread,
// so this thread's loop only drives the client.
Reply fetch(const QString &url, const QByteArray &verb = "GET")
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    // A custom "HEAD" would wait for a body; head() knows there is none.
    QNetworkReply *reply = verb == "HEAD" ? manager.head(request) : manager.sendCustomRequest(request, verb);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Reply r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    r.type = reply->rawHeader("Content-Type");
    r.disposition = reply->rawHeader("Content-Disposition");
    r.length = reply->header(QNetworkRequest::ContentLengthHeader).isValid()
                   ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
                   : -1;
    reply->deleteLater();
    return r;
}

// True once `answer` holds a whole response: its headers and as many body
// bytes as they announce.
bool complete(const QByteArray &answer)
{
    const qsizetype end = answer.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    static const QRegularExpression length(QStringLiteral("\r\nContent-Length: (\\d+)\r\n"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto match = length.match(QString::fromLatin1(answer.left(end + 2)));
    return answer.size() - end - 4 >= (match.hasMatch() ? match.captured(1).toLongLong() : 0);
}

// Bytes exactly as written, for requests a well-behaved client would
// never send; the server's answer, up to its close when it closes.
QByteArray rawExchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return "no connection";
    socket.write(request);
    socket.waitForBytesWritten(5000);
    QByteArray answer;
    while (!complete(answer) && socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
        answer += socket.readAll();
    answer += socket.readAll();
    return answer;
}

// The body of a whole answer.
QByteArray body(const QByteArray &answer)
{
    const qsizetype end = answer.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : answer.mid(end + 4);
}

// A client from its own loopback address (all of 127/8 is this machine),
// so that a test can play several phones.
std::unique_ptr<QTcpSocket> connectFrom(quint16 port, int client)
{
    auto socket = std::make_unique<QTcpSocket>();
    if (!socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(client)), 0))
        return nullptr;
    socket->connectToHost(QHostAddress::LocalHost, port);
    if (!socket->waitForConnected(5000))
        return nullptr;
    return socket;
}

// One whole answer on a connection, or what came until it closed.
QByteArray readAnswer(QTcpSocket &socket)
{
    QByteArray answer;
    while (!complete(answer) && socket.waitForReadyRead(20000))
        answer += socket.readAll();
    return answer;
}

// A client that asks for a large picture and reads almost none of it: the
// answer cannot go out, so the connection stays answering, holding its place.
std::unique_ptr<QTcpSocket> holdAnswering(quint16 port, int client, const QByteArray &target)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->setReadBufferSize(4096);
    if (!socket->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(client)), 0))
        return nullptr;
    // Small segments and a small window: the loopback's would let the
    // system take a whole picture at once.
    const int segment = 536, window = 4096;
    const int fd = int(socket->socketDescriptor());
    if (::setsockopt(fd, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment) != 0 ||
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window) != 0)
        return nullptr;
    socket->connectToHost(QHostAddress::LocalHost, port);
    if (!socket->waitForConnected(5000))
        return nullptr;
    socket->write("GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n");
    if (!socket->waitForReadyRead(20000))
        return nullptr;
    return socket;
}

QImage decode(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    QImageReader reader(&buffer, "jpeg");
    return reader.read().convertToFormat(QImage::Format_RGB888);
}

// How far two pictures of one size differ: the mean difference over all
// channels, and the share of channel values more than 24 apart.
std::pair<double, double> difference(const QImage &a, const QImage &b)
{
    double sum = 0;
    qint64 far = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *p = a.constScanLine(y);
        const uchar *q = b.constScanLine(y);
        for (int x = 0; x < a.width() * 3; ++x) {
            const int d = std::abs(int(p[x]) - int(q[x]));
            sum += d;
            far += d > 24;
        }
    }
    const double values = double(a.width()) * a.height() * 3;
    return {sum / values, far / values};
}

class ShareServing : public ::testing::Test {
protected:
    void SetUp() override
    {
        set = sets.makeSet(kSet);
        QStringList frames;
        for (int i = 0; i < 2; ++i) {
            sets.writeShot(set, i, shotColor(i));
            frames.append(QStringLiteral("f%1.jpg").arg(i));
        }
        ASSERT_TRUE(WritePsInfo(set, 2, frames));
        ASSERT_TRUE(shareTokenFor(set, token));
        startServer(8);
    }
    void startServer(int maxClients, int maxPerClient = 4)
    {
        server.reset();
        ShareSettings settings;
        settings.enabled = true;
        settings.host = QHostAddress::LocalHost;
        settings.port = 0;
        settings.maxClients = maxClients;
        settings.maxPerClient = maxPerClient;
        server = ShareServer::start(settings);
        ASSERT_TRUE(server);
        port = server->settings().port;
    }
    // Shots of noise: their pictures are large, as a camera's are.
    void writeNoisyShots()
    {
        for (int slot = 0; slot < 2; ++slot) {
            QImage noise(640, 480, QImage::Format_RGB888);
            quint32 seed = 12345 + slot;
            for (int y = 0; y < noise.height(); ++y) {
                uchar *line = noise.scanLine(y);
                for (int x = 0; x < noise.width() * 3; ++x)
                    line[x] = uchar((seed = seed * 1664525u + 1013904223u) >> 24);
            }
            ASSERT_TRUE(noise.save(shotFile(set, slot), "BMP"));
        }
    }
    QString page() const { return shareUrl(QHostAddress::LocalHost, port, kSet, token.text); }
    QByteArray path(const QString &rest = {}) const
    {
        return ("/" + kSet + "/" + QString::fromLatin1(token.text) + "/" + rest).toLatin1();
    }
    QByteArray get(const QByteArray &target) const { return "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n"; }

    PhotoSetFolder sets;
    QString set;
    ShareToken token;
    std::unique_ptr<ShareServer> server;
    quint16 port = 0;
};

TEST(ShareToken, IsMadeOnceKeptInTheSetAndDiffersBetweenSets)
{
    PhotoSetFolder sets;
    const QString a = sets.makeSet(QStringLiteral("20240101120000"));
    const QString b = sets.makeSet(QStringLiteral("20240101120001"));
    ShareToken first, again, other;
    ASSERT_TRUE(shareTokenFor(a, first));
    EXPECT_EQ(first.text.size(), 26) << "128 bits in base 32";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z2-7]+$")).match(QString::fromLatin1(first.text)).hasMatch());
    ASSERT_TRUE(shareTokenFor(a, again));
    EXPECT_EQ(again.text, first.text);
    EXPECT_EQ(again.created.toSecsSinceEpoch(), first.created.toSecsSinceEpoch());
    ASSERT_TRUE(shareTokenFor(b, other));
    EXPECT_NE(other.text, first.text);

    // A damaged token file is replaced by a fresh token.
    QFile file(a + QLatin1String(kShareTokenFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("../../etc\nnot a time\n");
    file.close();
    ShareToken fresh;
    EXPECT_FALSE(readShareToken(a, fresh));
    ASSERT_TRUE(shareTokenFor(a, fresh));
    EXPECT_NE(fresh.text, first.text);
}

TEST_F(ShareServing, ThePageSheetAndShotsOfASharedSet)
{
    const qsizetype logStart = logText().size();
    const Reply html = fetch(page());
    ASSERT_EQ(html.status, 200);
    EXPECT_TRUE(html.type.startsWith("text/html"));
    for (const char *link : {"src=\"sheet.jpg\"", "href=\"download.jpg\"", "src=\"1.jpg\"", "src=\"2.jpg\""})
        EXPECT_TRUE(html.body.contains(link)) << link;
    EXPECT_FALSE(html.body.contains("3.jpg")) << "template 2 has two slots";
    EXPECT_TRUE(html.body.contains("<script") == false);

    // The sheet is what `xqtool sheet` writes at 1280 × 960, through JPEG.
    const Reply sheet = fetch(page() + QStringLiteral("sheet.jpg"));
    ASSERT_EQ(sheet.status, 200);
    EXPECT_EQ(sheet.type, "image/jpeg");
    const QImage served = decode(sheet.body);
    ASSERT_EQ(served.size(), QSize(1280, 960));
    const QString bmp = sets.folder.file(QStringLiteral("sheet.bmp"));
    QProcess tool;
    tool.start(builtAppFolder() + QStringLiteral("/xqtool"), {QStringLiteral("sheet"), set, bmp});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QImage reference = QImage(bmp).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(reference.size(), served.size());
    // JPEG blurs colour across the slot edges and nowhere else.
    const auto [mean, far] = difference(served, reference);
    EXPECT_LT(mean, 1.5);
    EXPECT_LT(far, 0.005);

    const Reply download = fetch(page() + QStringLiteral("download.jpg"));
    ASSERT_EQ(download.status, 200);
    EXPECT_EQ(download.body, sheet.body);
    EXPECT_EQ(download.disposition, "attachment; filename=\"xingqu-" + kSet.toLatin1() + ".jpg\"");

    for (int slot = 0; slot < 2; ++slot) {
        const Reply shot = fetch(page() + QStringLiteral("%1.jpg").arg(slot + 1));
        ASSERT_EQ(shot.status, 200);
        const QImage picture = decode(shot.body);
        ASSERT_EQ(picture.size(), QSize(640, 480));
        const QColor middle = picture.pixelColor(320, 240);
        const QColor want = shotColor(slot);
        EXPECT_LE(std::abs(middle.red() - want.red()) + std::abs(middle.green() - want.green()) +
                      std::abs(middle.blue() - want.blue()),
                  12);
    }

    // HEAD: the GET's headers, no body.
    const Reply head = fetch(page(), "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.length, html.body.size());
    EXPECT_TRUE(head.body.isEmpty());

    // Every file sent is logged with the set and the client, never the token.
    const QByteArray log = logText().mid(logStart);
    EXPECT_TRUE(log.contains("sharing: sent " + kSet.toLatin1() + "/download.jpg to 127.0.0.1")) << log.toStdString();
    EXPECT_TRUE(log.contains("sharing: sent " + kSet.toLatin1() + "/page to 127.0.0.1"));
    EXPECT_FALSE(log.contains(token.text));
}

// A set given up after its first shot: the page shows that shot and the
// sheet, and offers no picture of the empty slot.
TEST_F(ShareServing, AHalfDoneSetOffersTheShotsItHas)
{
    ASSERT_TRUE(QFile::remove(shotFile(set, 1)));
    const Reply html = fetch(page());
    ASSERT_EQ(html.status, 200);
    EXPECT_TRUE(html.body.contains("src=\"1.jpg\""));
    EXPECT_FALSE(html.body.contains("2.jpg"));
    EXPECT_EQ(fetch(page() + QStringLiteral("sheet.jpg")).status, 200);
    EXPECT_EQ(fetch(page() + QStringLiteral("2.jpg")).status, 404);
}

TEST_F(ShareServing, AnythingButAValidTokenAndAKnownFileIsAnEmpty404)
{
    QByteArray otherToken = token.text;
    otherToken[0] = otherToken[0] == 'A' ? 'B' : 'A';
    const QByteArray tokenText = token.text;
    const QByteArray set = kSet.toLatin1();
    const QList<QByteArray> targets{
        "/",
        "/" + set + "/",
        "/" + set + "/" + otherToken + "/",
        "/" + set + "/" + otherToken + "/sheet.jpg",
        "/" + set + "/" + tokenText.toLower() + "/",
        "/" + set + "/" + tokenText, // no trailing slash: not the page
        "/" + set + "/" + tokenText + "/3.jpg",
        "/" + set + "/" + tokenText + "/0.jpg",
        "/" + set + "/" + tokenText + "/psinfo.dat",
        "/" + set + "/" + tokenText + "/share.token",
        "/" + set + "/" + tokenText + "/../../../dttMB.dat",
        "/" + set + "/" + tokenText + "/..%2F..%2Fdttmb.dat",
        "/" + set + "/" + tokenText + "/%2e%2e/1.bmp",
        "/../photo/" + set + "/" + tokenText + "/",
        "/..%2F" + set + "/" + tokenText + "/",
        "/" + set + "/../" + set + "/" + tokenText + "/1.bmp",
    };
    for (const QByteArray &target : targets) {
        const QByteArray answer = rawExchange(port, get(target));
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 404")) << target.toStdString() << "\n" << answer.left(200).toStdString();
        EXPECT_TRUE(answer.contains("Content-Length: 0")) << target.toStdString();
    }
    // The same request with the right token works, so the 404s are not an
    // accident of the raw requests.
    EXPECT_TRUE(rawExchange(port, get(path())).startsWith("HTTP/1.1 200"));
}

TEST_F(ShareServing, ADeletedOrExpiredSetIsGoneAtOnce)
{
    ASSERT_EQ(fetch(page()).status, 200);
    // Expired: the token was made more than sharehours ago.
    const QByteArray old = token.text + '\n' +
                           QDateTime::currentDateTimeUtc().addSecs(-25 * 3600).toString(Qt::ISODate).toLatin1() + '\n';
    ASSERT_TRUE(writeFileAtomically(set + QLatin1String(kShareTokenFile), old));
    EXPECT_EQ(fetch(page()).status, 404);
    EXPECT_EQ(fetch(page() + QStringLiteral("sheet.jpg")).status, 404);

    ASSERT_TRUE(writeFileAtomically(set + QLatin1String(kShareTokenFile),
                                    token.text + '\n' + token.created.toString(Qt::ISODate).toLatin1() + '\n'));
    ASSERT_EQ(fetch(page()).status, 200);
    QString error;
    ASSERT_TRUE(DeletePhotoSet(set, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(set));
    EXPECT_EQ(fetch(page()).status, 404);
    EXPECT_EQ(fetch(page() + QStringLiteral("1.jpg")).status, 404);
}

TEST_F(ShareServing, OtherMethodsAndOversizedRequestsAreRefused)
{
    for (const QByteArray verb : {"POST", "PUT", "DELETE", "OPTIONS"}) {
        const Reply r = fetch(page(), verb);
        EXPECT_EQ(r.status, 405) << verb.constData();
        EXPECT_TRUE(r.body.isEmpty());
    }
    const QByteArray post = "POST " + path() + " HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello";
    EXPECT_TRUE(rawExchange(port, post).startsWith("HTTP/1.1 405"));

    // 64 KiB of header, and a body far larger than any request here: the
    // server stops reading and closes; neither gets a page.
    const QByteArray longHeader = "GET " + path() + " HTTP/1.1\r\nHost: x\r\nX-Pad: " + QByteArray(64 * 1024, 'a') + "\r\n\r\n";
    const QByteArray bigBody = "POST " + path() + " HTTP/1.1\r\nHost: x\r\nContent-Length: 10000000\r\n\r\n" +
                               QByteArray(1024 * 1024, 'b');
    for (const QByteArray &request : {longHeader, bigBody}) {
        const QByteArray answer = rawExchange(port, request);
        EXPECT_FALSE(answer.contains("200 OK")) << answer.left(200).toStdString();
        EXPECT_TRUE(answer.isEmpty() || answer.startsWith("HTTP/1.1 431")) << answer.left(200).toStdString();
    }
    EXPECT_EQ(fetch(page()).status, 200) << "the server goes on serving";
}

TEST_F(ShareServing, ConnectionsBeyondTheLimitWaitForAPlaceAndOnlyThenAreRefused)
{
    startServer(3);
    writeNoisyShots();
    // Three phones whose downloads cannot go out hold every place.
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(holdAnswering(port, i + 1, path(QStringLiteral("%1.jpg").arg(i % 2 + 1))));
        ASSERT_TRUE(held.back());
    }
    // Three more wait for a place; the next is answered 503 at once, before
    // it asks anything.
    std::vector<std::unique_ptr<QTcpSocket>> waiting;
    for (int i = 0; i < 3; ++i) {
        waiting.push_back(connectFrom(port, 10 + i));
        ASSERT_TRUE(waiting.back());
        waiting.back()->write(get(path()));
        ASSERT_TRUE(waiting.back()->waitForBytesWritten(5000));
    }
    const std::unique_ptr<QTcpSocket> extra = connectFrom(port, 20);
    ASSERT_TRUE(extra);
    EXPECT_TRUE(readAnswer(*extra).startsWith("HTTP/1.1 503"));

    // Once a held one closes, a waiting one is served.
    held[1]->abort();
    held[1].reset();
    QByteArray answer;
    for (auto &socket : waiting)
        if ((answer = readAnswer(*socket)).startsWith("HTTP/1.1 200"))
            break;
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(100).toStdString();
}

TEST_F(ShareServing, SlowClientsDoNotKeepOthersOut)
{
    // Eight places, each taken by a client that sends its request a byte at
    // a time, from eight addresses; one sent a head that is no request.
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 8; ++i) {
        slow.push_back(connectFrom(port, 10 + i));
        ASSERT_TRUE(slow.back());
        slow.back()->write(i == 0 ? "\x01\x02 GET\r\n\r\n" : "G");
        ASSERT_TRUE(slow.back()->waitForBytesWritten(5000));
    }
    const std::unique_ptr<QTcpSocket> phone = connectFrom(port, 1);
    ASSERT_TRUE(phone);
    phone->write(get(path()));
    EXPECT_TRUE(readAnswer(*phone).startsWith("HTTP/1.1 200"));
    // A head has a deadline of its own, however its bytes trickle in.
    for (auto &socket : slow) {
        socket->write("E");
        EXPECT_TRUE(socket->state() == QAbstractSocket::UnconnectedState || socket->waitForDisconnected(20000));
    }
}

TEST_F(ShareServing, AConnectionIsClosedRightAfterItsAnswerWhenTheClientSaysSo)
{
    const struct {
        const char *what;
        QByteArray request;
    } cases[] = {
        {"Connection: close", "GET " + path() + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"},
        {"options with close", "GET " + path() + " HTTP/1.1\r\nHost: x\r\nConnection: TE, Close\r\n\r\n"},
        {"HTTP/1.0", "GET " + path() + " HTTP/1.0\r\n\r\n"},
    };
    for (const auto &c : cases) {
        // A kept-alive connection beside it, answered just before: the
        // closing one must be gone while the other is still open.
        const std::unique_ptr<QTcpSocket> kept = connectFrom(port, 2);
        const std::unique_ptr<QTcpSocket> closing = connectFrom(port, 3);
        ASSERT_TRUE(kept && closing);
        kept->write(get(path()));
        const QByteArray keptAnswer = readAnswer(*kept);
        ASSERT_TRUE(keptAnswer.startsWith("HTTP/1.1 200"));
        EXPECT_FALSE(keptAnswer.contains("Connection: close"));
        closing->write(c.request);
        const QByteArray answer = readAnswer(*closing);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << c.what;
        EXPECT_TRUE(answer.contains("Connection: close")) << c.what;
        EXPECT_TRUE(closing->state() == QAbstractSocket::UnconnectedState || closing->waitForDisconnected(20000))
            << c.what;
        EXPECT_EQ(kept->state(), QAbstractSocket::ConnectedState) << c.what;
        // The kept one is still served.
        kept->write(get(path()));
        EXPECT_TRUE(readAnswer(*kept).startsWith("HTTP/1.1 200")) << c.what;
    }
}

TEST_F(ShareServing, EightPhonesFetchingTenTimesEachAreAllServed)
{
    const QByteArray target = path(QStringLiteral("sheet.jpg"));
    const QByteArray sheet = body(rawExchange(port, get(target)));
    ASSERT_FALSE(sheet.isEmpty());
    // Half of them open a connection for every fetch and close it when
    // done, the others keep one connection; all at once, from eight
    // addresses.
    std::vector<std::vector<QByteArray>> answers(8);
    std::vector<std::thread> phones;
    for (int i = 0; i < 8; ++i)
        phones.emplace_back([&, i] {
            std::unique_ptr<QTcpSocket> socket;
            for (int fetch = 0; fetch < 10; ++fetch) {
                QByteArray answer;
                // As browsers do, a request on a kept connection that the
                // server closed meanwhile is asked again on a new one.
                for (int attempt = 0; attempt < 2 && answer.isEmpty(); ++attempt) {
                    if (!socket || i % 2 == 0 || attempt > 0)
                        socket = connectFrom(port, i + 1);
                    if (!socket)
                        break;
                    socket->write(get(target));
                    answer = readAnswer(*socket);
                }
                answers[i].push_back(answer);
            }
        });
    for (std::thread &phone : phones)
        phone.join();
    int served = 0;
    for (const auto &phone : answers)
        for (const QByteArray &answer : phone) {
            EXPECT_TRUE(answer.startsWith("HTTP/1.1 200"))
                << "phone " << &phone - answers.data() << ", fetch " << &answer - phone.data() << ": "
                << answer.left(100).toStdString();
            served += body(answer) == sheet;
        }
    EXPECT_EQ(served, 80);
}

TEST_F(ShareServing, OneAddressHasAtMostItsShareOfPlaces)
{
    startServer(8, 2);
    // Two kept-alive connections from one phone, the first idle longest.
    std::vector<std::unique_ptr<QTcpSocket>> phone;
    for (int i = 0; i < 2; ++i) {
        phone.push_back(connectFrom(port, 1));
        ASSERT_TRUE(phone.back());
        phone.back()->write(get(path()));
        ASSERT_TRUE(readAnswer(*phone.back()).startsWith("HTTP/1.1 200"));
    }
    // Another phone takes no place of the first one's.
    const std::unique_ptr<QTcpSocket> other = connectFrom(port, 2);
    ASSERT_TRUE(other);
    other->write(get(path()));
    ASSERT_TRUE(readAnswer(*other).startsWith("HTTP/1.1 200"));
    EXPECT_EQ(phone[0]->state(), QAbstractSocket::ConnectedState);
    // A third connection of the first phone takes the place of its own
    // connection idle longest.
    const std::unique_ptr<QTcpSocket> third = connectFrom(port, 1);
    ASSERT_TRUE(third);
    third->write(get(path()));
    EXPECT_TRUE(readAnswer(*third).startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(phone[0]->state() == QAbstractSocket::UnconnectedState || phone[0]->waitForDisconnected(20000));
    EXPECT_EQ(phone[1]->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(other->state(), QAbstractSocket::ConnectedState);
}

TEST_F(ShareServing, FilesAreMadeOnceAndMadeAgainWhenTheSetChanges)
{
    const auto fetchBody = [&](const QString &file) {
        const QByteArray answer = rawExchange(port, get(path(file)));
        return answer.startsWith("HTTP/1.1 200") ? body(answer) : QByteArray();
    };
    const auto fresh = [&](const QString &file) {
        SharedFile made;
        SetSources sources;
        return makeSharedFile(set, kSet, file, made, sources) ? made.body : QByteArray();
    };
    // A HEAD makes nothing: it cannot tell the length of a file not made.
    const Reply early = fetch(page() + QStringLiteral("sheet.jpg"), "HEAD");
    EXPECT_EQ(early.status, 200);
    EXPECT_EQ(early.length, -1);
    const QByteArray sheet = fetchBody(QStringLiteral("sheet.jpg"));
    const QByteArray shot = fetchBody(QStringLiteral("1.jpg"));
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_EQ(sheet, fresh(QStringLiteral("sheet.jpg")));
    EXPECT_EQ(shot, fresh(QStringLiteral("1.jpg")));
    EXPECT_EQ(fetchBody(QStringLiteral("download.jpg")), sheet);

    // Served from what was made: a shot changed behind the studio's back,
    // with its size, time and identity kept, does not show.
    const QString first = shotFile(set, 0);
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &before), 0);
    {
        QImage other(640, 480, QImage::Format_RGB888);
        other.fill(Qt::white);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(other.save(&buffer, "BMP"));
        QFile file(first);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(bytes.size(), file.size());
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(first).constData(), times, 0), 0);
    }
    EXPECT_EQ(fetchBody(QStringLiteral("sheet.jpg")), sheet);
    EXPECT_EQ(fetchBody(QStringLiteral("1.jpg")), shot);
    // HEAD answers from what was made, with its length.
    const Reply head = fetch(page() + QStringLiteral("sheet.jpg"), "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.length, sheet.size());

    // A retake writes the shot anew, an edit rewrites it through the atomic
    // writer: each is served at once, the same as made afresh.
    sets.writeShot(set, 0, QColor(10, 120, 240));
    const QByteArray retaken = fetchBody(QStringLiteral("sheet.jpg"));
    EXPECT_NE(retaken, sheet);
    EXPECT_EQ(retaken, fresh(QStringLiteral("sheet.jpg")));
    EXPECT_EQ(fetchBody(QStringLiteral("1.jpg")), fresh(QStringLiteral("1.jpg")));
    QFile shotBytes(first);
    ASSERT_TRUE(shotBytes.open(QIODevice::ReadOnly));
    QImage edited = QImage::fromData(shotBytes.readAll(), "BMP").convertToFormat(QImage::Format_RGB888);
    shotBytes.close();
    edited.fill(QColor(250, 250, 0));
    QByteArray editedBytes;
    QBuffer editedBuffer(&editedBytes);
    editedBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(edited.save(&editedBuffer, "BMP"));
    ASSERT_TRUE(writeFileAtomically(first, editedBytes));
    const QByteArray afterEdit = fetchBody(QStringLiteral("sheet.jpg"));
    EXPECT_NE(afterEdit, retaken);
    EXPECT_EQ(afterEdit, fresh(QStringLiteral("sheet.jpg")));

    // A deleted shot is not served any more, and the sheet is made again
    // with its slot left white, as for a set given up half-way.
    ASSERT_TRUE(QFile::remove(shotFile(set, 1)));
    EXPECT_TRUE(rawExchange(port, get(path(QStringLiteral("2.jpg")))).startsWith("HTTP/1.1 404"));
    const QByteArray withoutTheShot = fetchBody(QStringLiteral("sheet.jpg"));
    EXPECT_NE(withoutTheShot, afterEdit);
    EXPECT_EQ(withoutTheShot, fresh(QStringLiteral("sheet.jpg")));
}

TEST_F(ShareServing, FloodsLeaveTheLogAlone)
{
    startServer(1);
    writeNoisyShots();
    const std::unique_ptr<QTcpSocket> held = holdAnswering(port, 1, path(QStringLiteral("1.jpg")));
    ASSERT_TRUE(held);
    const std::unique_ptr<QTcpSocket> waiting = connectFrom(port, 2);
    ASSERT_TRUE(waiting);
    const qsizetype logStart = logText().size();
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        const std::unique_ptr<QTcpSocket> flood = connectFrom(port, 3 + i % 200);
        refused += flood && readAnswer(*flood).startsWith("HTTP/1.1 503");
    }
    EXPECT_EQ(refused, 300);
    const QByteArray log = logText().mid(logStart);
    EXPECT_LE(log.count('\n'), 2) << log.left(1000).toStdString();
    EXPECT_TRUE(log.contains("refused")) << log.toStdString();

    // A client fetching in a loop: the files sent are logged up to a burst,
    // then no more than one line a minute.
    startServer(8);
    const std::unique_ptr<QTcpSocket> loop = connectFrom(port, 1);
    ASSERT_TRUE(loop);
    const qsizetype loopStart = logText().size();
    for (int i = 0; i < 300; ++i) {
        loop->write(get(path()));
        ASSERT_TRUE(readAnswer(*loop).startsWith("HTTP/1.1 200"));
    }
    const QByteArray sent = logText().mid(loopStart);
    EXPECT_GE(sent.count('\n'), 10);
    EXPECT_LE(sent.count('\n'), 102);
}

TEST(ShareToken, ExpiresBySteadyTimeInThisRunAndNeverFromTheFuture)
{
    // sharehours = 1. A token of an earlier run is stamped `stamp` ms from
    // the wall clock at the first look; one made in this run is stamped
    // when made. The second look comes `wall` ms later by the wall clock
    // and `steady` ms later by the steady clock.
    constexpr qint64 hour = 3600 * 1000;
    constexpr qint64 year = 365 * 24 * hour;
    const struct {
        const char *what;
        bool madeHere;
        qint64 stamp;
        qint64 wall;
        qint64 steady;
        bool expired;
    } cases[] = {
        {"earlier run, within the hour", false, -hour + 1000, 0, 0, false},
        {"earlier run, the hour over", false, -hour + 1000, 1000, 0, true},
        {"earlier run, the hour over by the wall clock", false, -hour / 2, hour / 2, hour / 2, true},
        {"stamped in the future: counts as now", false, year, 0, 0, false},
        {"stamped in the future: ages from the first look", false, year, 0, hour - 1000, false},
        {"stamped in the future: over an hour after the first look", false, year, 0, hour, true},
        {"made here, clock set a year ahead", true, 0, year, 1000, false},
        {"made here, clock set back 50 years", true, 0, -50 * year, 1000, false},
        {"made here, the hour over by the steady clock", true, 0, 0, hour, true},
        {"made here, the hour over though the clock went back", true, 0, -2 * hour, hour, true},
    };
    const QDateTime wall = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    int n = 0;
    for (const auto &c : cases) {
        ++n;
        ShareToken token;
        ShareTime first;
        PhotoSetFolder sets;
        if (c.madeHere) {
            ASSERT_TRUE(shareTokenFor(sets.makeSet(QStringLiteral("20240101120000")), token));
            first = shareTimeNow();
            first.wall = token.created;
        } else {
            token.text = QByteArray(26, char('A' + n));
            first = ShareTime{wall, shareTimeNow().steady};
            token.created = wall.addMSecs(c.stamp);
        }
        EXPECT_FALSE(shareTokenExpired(token, 1, first)) << c.what << ", at the first look";
        const ShareTime later{first.wall.addMSecs(c.wall), first.steady + c.steady};
        EXPECT_EQ(shareTokenExpired(token, 1, later), c.expired) << c.what;
    }
}

TEST(ShareStart, NeedsTheSettingAndAnAddressThisMachineHas)
{
    TempProgramFolder folder;
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("xqpai"), QStringLiteral("xqpai"));
    store.clear();
    store.sync();
    EXPECT_FALSE(startSharing()) << "off by default";
    EXPECT_EQ(ShareServer::running(), nullptr);

    store.setValue(QStringLiteral("config/share"), QStringLiteral("1"));
    store.setValue(QStringLiteral("config/sharehost"), QStringLiteral("192.0.2.1")); // not ours
    store.setValue(QStringLiteral("config/shareport"), QStringLiteral("0"));
    store.sync();
    const qsizetype logStart = logText().size();
    EXPECT_FALSE(startSharing());
    EXPECT_TRUE(logText().mid(logStart).contains("sharing: cannot listen on 192.0.2.1"));

    store.setValue(QStringLiteral("config/sharehost"), QStringLiteral("booth.local"));
    store.sync();
    EXPECT_FALSE(startSharing());
    EXPECT_TRUE(logText().mid(logStart).contains("sharehost=booth.local is not an IP address"));

    store.setValue(QStringLiteral("config/sharehost"), QStringLiteral("127.0.0.1"));
    store.setValue(QStringLiteral("config/shareport"), QStringLiteral("99999"));
    store.setValue(QStringLiteral("config/sharemaxclients"), QStringLiteral("2"));
    store.sync();
    const ShareSettings settings = readShareSettings();
    EXPECT_EQ(settings.port, 8765) << "out of range: the default";
    EXPECT_EQ(settings.maxClients, 2);
    EXPECT_EQ(settings.hours, 24);
    store.clear();
}

} // namespace
