#include "logtext.h"
#include "printfixture.h"

#include "platform/paths.h"
#include "print/photoset.h"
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
    void startServer(int maxClients)
    {
        server.reset();
        ShareSettings settings;
        settings.enabled = true;
        settings.host = QHostAddress::LocalHost;
        settings.port = 0;
        settings.maxClients = maxClients;
        server = ShareServer::start(settings);
        ASSERT_TRUE(server);
        port = server->settings().port;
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

    EXPECT_FALSE(shareTokenExpired(fresh, 24, fresh.created.addSecs(24 * 3600 - 1)));
    EXPECT_TRUE(shareTokenExpired(fresh, 24, fresh.created.addSecs(24 * 3600)));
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

TEST_F(ShareServing, ConnectionsBeyondTheLimitAreRefusedUntilOneCloses)
{
    startServer(3);
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(held.back()->waitForConnected(5000));
    }
    // The fourth is answered at once, before it asks anything.
    QTcpSocket extra;
    extra.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(extra.waitForConnected(5000));
    QByteArray answer;
    while (extra.waitForReadyRead(5000))
        answer += extra.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 503")) << answer.toStdString();

    // A held connection still gets its page.
    held[0]->write(get(path()));
    ASSERT_TRUE(held[0]->waitForReadyRead(10000));
    EXPECT_TRUE(held[0]->readAll().startsWith("HTTP/1.1 200"));

    // Once one closes, a new client is served again.
    held[1]->disconnectFromHost();
    held[1].reset();
    QByteArray later;
    const QDeadlineTimer deadline(20000);
    do
        later = rawExchange(port, get(path()));
    while (!later.startsWith("HTTP/1.1 200") && !deadline.hasExpired());
    EXPECT_TRUE(later.startsWith("HTTP/1.1 200")) << later.left(100).toStdString();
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
