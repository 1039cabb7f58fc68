#include "share/shareserver.h"

#include "platform/log.h"
#include "print/photoset.h"
#include "share/sharepages.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace xq {
namespace {

// A request here is a request line and a few headers; a phone sends well
// under a kilobyte.
constexpr qint64 kMaxRequestBytes = 8 * 1024;
// A connection that neither sends nor receives for this long is closed, so
// idle connections cannot hold every place.
constexpr int kIdleMilliseconds = 30 * 1000;

const ShareServer *g_running = nullptr;
const QString kWatchName = QStringLiteral("connectionWatch");

QByteArray closingResponse(const char *status)
{
    return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// Sends a last answer on a connection the HTTP server never sees again.
void refuse(QTcpSocket *socket, const char *status)
{
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    socket->write(closingResponse(status));
    socket->disconnectFromHost();
}

// Watches one connection: how much of the request in progress has arrived,
// and how long the connection has been idle. Its slot is connected before
// the HTTP server's, which reads everything that arrived, so each readyRead
// brings only new bytes.
class ConnectionWatch : public QObject {
public:
    explicit ConnectionWatch(QTcpSocket *socket) : QObject(socket), socket_(socket)
    {
        setObjectName(kWatchName);
        idle_.setSingleShot(true);
        connect(&idle_, &QTimer::timeout, socket, &QTcpSocket::abort);
        connect(socket, &QTcpSocket::readyRead, this, &ConnectionWatch::received);
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { idle_.start(kIdleMilliseconds); });
        idle_.start(kIdleMilliseconds);
    }
    // A whole request has been read.
    void requestRead() { pending_ = 0; }

private:
    void received()
    {
        idle_.start(kIdleMilliseconds);
        pending_ += socket_->bytesAvailable();
        if (pending_ <= kMaxRequestBytes)
            return;
        logWarning(QStringLiteral("sharing: refused a request of more than %1 bytes from %2")
                       .arg(kMaxRequestBytes)
                       .arg(socket_->peerAddress().toString()));
        refuse(socket_, "431 Request Header Fields Too Large");
    }

    QTcpSocket *socket_;
    QTimer idle_;
    qint64 pending_ = 0;
};

// Hands the HTTP server at most `limit` connections at a time; any further
// one gets 503 at once and is closed.
class ConnectionGate : public QTcpServer {
public:
    ConnectionGate(int limit, QObject *parent) : QTcpServer(parent), limit_(limit) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        if (live_ >= limit_) {
            logWarning(QStringLiteral("sharing: %1 connections already open; refused %2")
                           .arg(limit_)
                           .arg(socket->peerAddress().toString()));
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(kIdleMilliseconds, socket, &QObject::deleteLater);
            refuse(socket, "503 Service Unavailable");
            return;
        }
        ++live_;
        connect(socket, &QObject::destroyed, this, [this] { --live_; });
        new ConnectionWatch(socket);
        addPendingConnection(socket);
    }

private:
    int limit_;
    int live_ = 0;
};

bool sameToken(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Every character is compared, so the time taken says nothing about
    // how much of a guess was right.
    char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= char(a[i] ^ b[i]);
    return difference == 0;
}

using Status = QHttpServerResponder::StatusCode;

class SetServer : public QAbstractHttpServer {
public:
    explicit SetServer(int hours) : hours_(hours) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        if (auto *watch = socket->findChild<QObject *>(kWatchName, Qt::FindDirectChildrenOnly))
            static_cast<ConnectionWatch *>(watch)->requestRead();
        const auto method = request.method();
        if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Head) {
            send(request, socket, Status::MethodNotAllowed, {}, {{"Allow", "GET, HEAD"}});
            return true;
        }
        static const QRegularExpression route(
            QStringLiteral("^/([A-Za-z0-9_-]{1,64})/([A-Z2-7]{26})/(|sheet\\.jpg|download\\.jpg|([1-9][0-9]{0,2})\\.jpg)$"));
        const QRegularExpressionMatch match = route.match(request.url().path(QUrl::FullyEncoded));
        if (!match.hasMatch())
            return notFound(request, socket);
        const QString name = match.captured(1);
        const QString set = photoSetPath(name);
        ShareToken stored;
        if (!readShareToken(set, stored) || !sameToken(stored.text, match.captured(2).toLatin1()) ||
            shareTokenExpired(stored, hours_, QDateTime::currentDateTimeUtc()))
            return notFound(request, socket);

        const QString file = match.captured(3);
        SharedFile content;
        QString error;
        bool made = false;
        if (file.isEmpty())
            made = sharePage(set, name, content);
        else if (file == QLatin1String("sheet.jpg") || file == QLatin1String("download.jpg"))
            made = shareSheet(set, content, &error);
        else
            made = shareShot(set, match.captured(4).toInt() - 1, content, &error);
        if (!made) {
            if (!error.isEmpty())
                logWarning(QStringLiteral("sharing: %1 of set %2 not sent: %3").arg(file, name, error));
            return notFound(request, socket);
        }
        logWarning(QStringLiteral("sharing: sent %1/%2 to %3")
                       .arg(name, file.isEmpty() ? QStringLiteral("page") : file,
                            request.remoteAddress().toString()));
        if (file == QLatin1String("download.jpg"))
            send(request, socket, Status::Ok, content,
                 {{"Content-Disposition", "attachment; filename=\"xingqu-" + name.toLatin1() + ".jpg\""}});
        else
            send(request, socket, Status::Ok, content, {});
        return true;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        notFound(request, socket);
    }

private:
    bool notFound(const QHttpServerRequest &request, QTcpSocket *socket)
    {
        send(request, socket, Status::NotFound, {}, {});
        return true;
    }

    void send(const QHttpServerRequest &request, QTcpSocket *socket, Status status, const SharedFile &content,
              std::initializer_list<std::pair<QByteArray, QByteArray>> extra)
    {
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.writeStatusLine(status);
        if (!content.type.isEmpty())
            responder.writeHeader("Content-Type", content.type);
        responder.writeHeader("Content-Length", QByteArray::number(content.body.size()));
        responder.writeHeader("Cache-Control", "no-store");
        responder.writeHeader("X-Content-Type-Options", "nosniff");
        responder.writeHeader("Referrer-Policy", "no-referrer");
        responder.writeHeaders(extra);
        // HEAD: the headers of the GET answer without its body.
        responder.writeBody(request.method() == QHttpServerRequest::Method::Head ? QByteArray() : content.body);
    }

    int hours_;
};

} // namespace

struct ShareServer::Private {
    ShareSettings settings;
    QThread thread;
    SetServer *server = nullptr; // lives on `thread`
};

ShareServer::ShareServer() : d(std::make_unique<Private>()) {}

ShareServer::~ShareServer()
{
    if (g_running == this)
        g_running = nullptr;
    if (d->server)
        QMetaObject::invokeMethod(d->server, [server = d->server] { delete server; }, Qt::BlockingQueuedConnection);
    d->thread.quit();
    d->thread.wait();
}

std::unique_ptr<ShareServer> ShareServer::start(const ShareSettings &settings, QString *error)
{
    std::unique_ptr<ShareServer> self(new ShareServer);
    self->d->settings = settings;
    self->d->thread.setObjectName(QStringLiteral("share server"));
    auto *server = new SetServer(settings.hours);
    server->moveToThread(&self->d->thread);
    self->d->server = server;
    self->d->thread.start();
    // The listening socket is made on the server's thread, which handles its
    // connections; binding it takes no time.
    QString why;
    quint16 port = 0;
    QMetaObject::invokeMethod(
        server,
        [&] {
            auto *gate = new ConnectionGate(settings.maxClients, nullptr);
            if (gate->listen(settings.host, settings.port)) {
                port = gate->serverPort();
                server->bind(gate);
            } else {
                why = gate->errorString();
                delete gate;
            }
        },
        Qt::BlockingQueuedConnection);
    if (port == 0) {
        why = QStringLiteral("sharing: cannot listen on %1 port %2: %3")
                  .arg(settings.host.toString())
                  .arg(settings.port)
                  .arg(why);
        logWarning(why);
        if (error)
            *error = why;
        return nullptr;
    }
    self->d->settings.port = port;
    g_running = self.get();
    return self;
}

const ShareSettings &ShareServer::settings() const
{
    return d->settings;
}

const ShareServer *ShareServer::running()
{
    return g_running;
}

std::unique_ptr<ShareServer> startSharing()
{
    QString why;
    const ShareSettings settings = readShareSettings(&why);
    if (!settings.enabled)
        return nullptr;
    if (settings.host.isNull()) {
        logWarning(QStringLiteral("sharing is on but not started: %1").arg(why));
        return nullptr;
    }
    auto server = ShareServer::start(settings);
    if (server)
        logWarning(QStringLiteral("sharing: serving photo sets on %1 port %2")
                       .arg(settings.host.toString())
                       .arg(server->settings().port));
    return server;
}

} // namespace xq
