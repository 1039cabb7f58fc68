#include "share/shareserver.h"

#include "platform/log.h"
#include "print/photoset.h"
#include "share/sharecache.h"
#include "share/sharepages.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHash>
#include <QHttpServerRequest>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

namespace xq {
namespace {

// A request here is a request line and a few headers; a phone sends well
// under a kilobyte.
constexpr qint64 kMaxRequestBytes = 8 * 1024;
// The whole request head must arrive within this time, however slowly it
// trickles in; a phone sends it in one packet.
constexpr int kHeadMilliseconds = 5 * 1000;
// A head still not complete after this long is a slow one that a new client
// may displace.
constexpr int kSlowMilliseconds = 1000;
// An answer whose bytes stop going out for this long is given up.
constexpr int kSendMilliseconds = 15 * 1000;
// A kept-alive connection that asks nothing more for this long is closed: a
// phone asks for a page's pictures at once, and each idle connection holds
// a place.
constexpr int kKeepAliveMilliseconds = 5 * 1000;
// A connection that waits for a place waits no longer than this.
constexpr int kParkedMilliseconds = 2 * kHeadMilliseconds;
// Encoded files are kept for this many sets: the one on the print screen
// and the few before it that phones still fetch.
constexpr int kCachedSets = 4;

const ShareServer *g_running = nullptr;
const QString kConnectionName = QStringLiteral("shareConnection");

// Lines that clients cause: refusals are summed up to a line a minute, the
// rest limited so that no client can push the booth's own records out.
struct ClientLog {
    LogRateLimit refusals{1, 60 * 1000};
    LogRateLimit requests{100, 60 * 1000};
};

// One answer, before the connection adds whether it stays open.
struct Answer {
    const char *status = "200 OK";
    QByteArray type;
    qint64 length = 0; // announced; negative: not known (a HEAD of a file not made yet)
    QByteArray body;
    QByteArray extraHeaders; // whole lines
};

QByteArray wireBytes(const Answer &answer, bool close)
{
    QByteArray bytes = QByteArray("HTTP/1.1 ") + answer.status + "\r\n";
    if (!answer.type.isEmpty())
        bytes += "Content-Type: " + answer.type + "\r\n";
    if (answer.length >= 0)
        bytes += "Content-Length: " + QByteArray::number(answer.length) + "\r\n";
    bytes += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\n";
    bytes += answer.extraHeaders;
    bytes += close ? QByteArray("Connection: close\r\n")
                   : "Keep-Alive: timeout=" + QByteArray::number(kKeepAliveMilliseconds / 1000) + "\r\n";
    return bytes + "\r\n" + answer.body;
}

Answer emptyAnswer(const char *status)
{
    Answer answer;
    answer.status = status;
    return answer;
}

class ConnectionGate;

// One client connection: where it is (waiting for a place, receiving a
// request head, answering, idle between requests), its answers in the order
// of the requests, and the one deadline of its present step. Its slot is
// connected before the HTTP server's, which reads everything that arrived,
// so each readyRead brings only new bytes.
class Connection : public QObject {
public:
    enum class Phase { Parked, Head, Answering, Idle };

    Connection(QTcpSocket *socket, ConnectionGate *gate);
    ~Connection() override;

    QTcpSocket *socket() const { return socket_; }
    const QHostAddress &address() const { return address_; }
    Phase phase() const { return phase_; }
    // When the present step began, on the steady clock.
    qint64 since() const { return since_; }

    // The gate gave it a place: the HTTP server reads it from now on.
    void admitted();
    // Closed at once to make room for another client.
    void cutOff();
    // A last answer, and nothing more read.
    void refuse(const char *status);

    // A whole request was read. Its answer's place in the queue, or none
    // when the connection is closing and answers nothing more.
    std::optional<quint64> requestRead(bool clientCloses);
    void answer(quint64 ticket, const Answer &answer);

    // The gate goes first; a connection left after it tells no one.
    void detach() { gate_ = nullptr; }

private:
    void received();
    void sent();
    void flush();
    void timedOut();
    void start(Phase phase, int milliseconds);
    void leave();

    struct Pending {
        quint64 ticket;
        bool ready = false;
        QByteArray bytes;
    };

    QTcpSocket *socket_;
    ConnectionGate *gate_;
    QHostAddress address_;
    Phase phase_ = Phase::Parked;
    bool closing_ = false;
    qint64 since_ = 0;
    QByteArray head_; // the request in progress, as far as it arrived
    std::deque<Pending> queue_;
    quint64 nextTicket_ = 0;
    QTimer deadline_;
};

qint64 steadyNow()
{
    static const QElapsedTimer since = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return since.elapsed();
}

// Hands the HTTP server at most `maxClients` connections at a time, at most
// `maxPerClient` of them from one address. A new client takes the place of
// the slowest one that waits for a request (idle between requests first,
// then a head slow to arrive); when every place is answering it waits for
// one, as long as a head may take, and then gets 503.
class ConnectionGate : public QTcpServer {
public:
    ConnectionGate(const ShareSettings &settings, ClientLog &log, QObject *parent)
        : QTcpServer(parent), limit_(settings.maxClients), perClient_(std::min(settings.maxPerClient, limit_)),
          log_(log)
    {
        retry_.setSingleShot(true);
        connect(&retry_, &QTimer::timeout, this, &ConnectionGate::admitParked);
    }
    ~ConnectionGate() override
    {
        for (Connection *c : served_)
            c->detach();
        for (Connection *c : parked_)
            c->detach();
    }

    ClientLog &log() { return log_; }

    // A connection closed, or went idle and may now give way.
    void changed()
    {
        if (!parked_.empty())
            retry_.start(0);
    }
    void forget(Connection *c)
    {
        std::erase(served_, c);
        std::erase(parked_, c);
        changed();
    }
    // A connection closed. The HTTP server deletes the sockets it was given
    // too, but not one it stopped listening to (a request it cannot parse).
    void left(Connection *c)
    {
        forget(c);
        c->socket()->deleteLater();
    }
    // A parked connection that waited too long.
    void refuse(Connection *c)
    {
        std::erase(parked_, c);
        c->detach();
        log_.refusals.logWarning(QStringLiteral("sharing: every place is taken (%1 connections, %2 a client); refused %3")
                                     .arg(limit_)
                                     .arg(perClient_)
                                     .arg(c->address().toString()));
        QTcpSocket *socket = c->socket();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kSendMilliseconds, socket, &QObject::deleteLater);
        c->refuse("503 Service Unavailable");
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        auto *c = new Connection(socket, this);
        if (admit(c, false))
            return;
        const auto from = [&](const std::vector<Connection *> &list) {
            return std::count_if(list.begin(), list.end(), [&](Connection *o) { return o->address() == c->address(); });
        };
        parked_.push_back(c);
        if (from(parked_) > perClient_ || int(parked_.size()) > limit_)
            refuse(c);
        else
            scheduleRetry();
    }

private:
    // The waiting connection a new client displaces, among those `allowed`.
    Connection *slowest(const std::function<bool(Connection *)> &allowed) const
    {
        const qint64 now = steadyNow();
        Connection *best = nullptr;
        const auto rank = [](Connection *c) { return std::pair(c->phase() == Connection::Phase::Head, c->since()); };
        for (Connection *c : served_) {
            const bool waiting = c->phase() == Connection::Phase::Idle ||
                                 (c->phase() == Connection::Phase::Head && now - c->since() >= kSlowMilliseconds);
            if (waiting && allowed(c) && (!best || rank(c) < rank(best)))
                best = c;
        }
        return best;
    }

    bool admit(Connection *c, bool announce)
    {
        const auto sameClient = [c](Connection *o) { return o->address() == c->address(); };
        Connection *victim = nullptr;
        if (std::count_if(served_.begin(), served_.end(), sameClient) >= perClient_) {
            if (!(victim = slowest(sameClient)))
                return false;
        } else if (int(served_.size()) >= limit_) {
            if (!(victim = slowest([](Connection *) { return true; })))
                return false;
        }
        if (victim)
            victim->cutOff();
        std::erase(parked_, c);
        served_.push_back(c);
        c->admitted();
        addPendingConnection(c->socket());
        // Inside incomingConnection() the server announces it itself.
        if (announce)
            emit newConnection();
        return true;
    }

    void admitParked()
    {
        const std::vector<Connection *> parked = parked_;
        for (Connection *c : parked)
            admit(c, true);
        scheduleRetry();
    }

    // The parked ones get in at the latest when a head in progress becomes
    // slow enough to displace.
    void scheduleRetry()
    {
        if (parked_.empty())
            return;
        qint64 soonest = -1;
        for (Connection *c : served_)
            if (c->phase() == Connection::Phase::Head && (soonest < 0 || c->since() < soonest))
                soonest = c->since();
        if (soonest >= 0)
            retry_.start(int(std::max<qint64>(0, soonest + kSlowMilliseconds - steadyNow())) + 1);
    }

    int limit_;
    int perClient_;
    ClientLog &log_;
    std::vector<Connection *> served_;
    std::vector<Connection *> parked_;
    QTimer retry_;
};

Connection::Connection(QTcpSocket *socket, ConnectionGate *gate)
    : QObject(socket), socket_(socket), gate_(gate), address_(socket->peerAddress())
{
    setObjectName(kConnectionName);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &Connection::timedOut);
    connect(socket, &QTcpSocket::readyRead, this, &Connection::received);
    connect(socket, &QTcpSocket::bytesWritten, this, &Connection::sent);
    connect(socket, &QTcpSocket::disconnected, this, &Connection::leave);
    // Nothing reads a parked connection; what it sends meanwhile is kept
    // only up to what a request may be.
    socket->setReadBufferSize(kMaxRequestBytes + 1);
    start(Phase::Parked, kParkedMilliseconds);
}

Connection::~Connection()
{
    // Its socket is going already.
    if (gate_)
        gate_->forget(this);
}

void Connection::start(Phase phase, int milliseconds)
{
    phase_ = phase;
    since_ = steadyNow();
    deadline_.start(milliseconds);
}

void Connection::admitted()
{
    socket_->setReadBufferSize(0);
    start(Phase::Head, kHeadMilliseconds);
    // What arrived while it waited was announced before anyone listened.
    if (socket_->bytesAvailable() > 0)
        QMetaObject::invokeMethod(socket_, &QTcpSocket::readyRead, Qt::QueuedConnection);
}

void Connection::cutOff()
{
    socket_->abort();
    leave();
}

void Connection::refuse(const char *status)
{
    QObject::disconnect(socket_, &QTcpSocket::readyRead, nullptr, nullptr);
    closing_ = true;
    queue_.clear();
    deadline_.stop();
    socket_->write(wireBytes(emptyAnswer(status), true));
    socket_->disconnectFromHost();
}

void Connection::received()
{
    if (phase_ == Phase::Parked || closing_)
        return;
    if (phase_ == Phase::Idle)
        start(Phase::Head, kHeadMilliseconds);
    const qint64 arrived = socket_->bytesAvailable();
    if (head_.size() + arrived > kMaxRequestBytes) {
        if (gate_)
            gate_->log().requests.logWarning(QStringLiteral("sharing: refused a request of more than %1 bytes from %2")
                                                 .arg(kMaxRequestBytes)
                                                 .arg(address_.toString()));
        refuse("431 Request Header Fields Too Large");
        return;
    }
    head_ += socket_->peek(arrived);
}

std::optional<quint64> Connection::requestRead(bool clientCloses)
{
    if (closing_)
        return std::nullopt;
    // HTTP/1.0 closes after each answer unless it asks otherwise; keeping
    // such a connection would only hold a place.
    const QByteArray requestLine = head_.left(head_.indexOf('\n')).trimmed();
    closing_ = clientCloses || (!head_.isEmpty() && !requestLine.endsWith("HTTP/1.1"));
    head_.clear();
    if (phase_ != Phase::Answering)
        start(Phase::Answering, kSendMilliseconds);
    queue_.push_back({nextTicket_, false, {}});
    return nextTicket_++;
}

void Connection::answer(quint64 ticket, const Answer &answer)
{
    for (Pending &pending : queue_)
        if (pending.ticket == ticket) {
            pending.ready = true;
            pending.bytes = wireBytes(answer, closing_ && ticket + 1 == nextTicket_);
        }
    flush();
}

void Connection::flush()
{
    while (!queue_.empty() && queue_.front().ready) {
        socket_->write(queue_.front().bytes);
        queue_.pop_front();
    }
    if (queue_.empty() && closing_)
        socket_->disconnectFromHost();
    else
        sent();
}

void Connection::sent()
{
    if (phase_ != Phase::Answering)
        return;
    if (!queue_.empty() || socket_->bytesToWrite() > 0 || closing_) {
        deadline_.start(kSendMilliseconds);
        return;
    }
    if (head_.isEmpty())
        start(Phase::Idle, kKeepAliveMilliseconds);
    else
        start(Phase::Head, kHeadMilliseconds);
    if (gate_)
        gate_->changed();
}

void Connection::timedOut()
{
    switch (phase_) {
    case Phase::Parked:
        if (gate_)
            gate_->refuse(this);
        break;
    case Phase::Idle:
        socket_->disconnectFromHost();
        break;
    case Phase::Head:
    case Phase::Answering:
        if (gate_)
            gate_->log().requests.logWarning(
                QStringLiteral("sharing: cut off %1, too slow").arg(address_.toString()));
        cutOff();
        break;
    }
}

void Connection::leave()
{
    if (ConnectionGate *gate = gate_) {
        gate_ = nullptr;
        deadline_.stop();
        gate->left(this);
    }
}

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

bool asksToClose(const QHttpServerRequest &request)
{
    const QList<QByteArray> options = request.value("Connection").split(',');
    return std::any_of(options.begin(), options.end(),
                       [](const QByteArray &option) { return option.trimmed().compare("close", Qt::CaseInsensitive) == 0; });
}

// Serves the sets' files from the cache; files not made yet are made on the
// worker's thread, once however many ask for them meanwhile, so the
// server's thread goes on answering others.
class SetServer : public QAbstractHttpServer {
public:
    SetServer(int hours, QObject *worker) : hours_(hours), worker_(worker) {}

    ClientLog &log() { return log_; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        auto *connection = socket->findChild<Connection *>(kConnectionName, Qt::FindDirectChildrenOnly);
        if (!connection)
            return true;
        const std::optional<quint64> ticket = connection->requestRead(asksToClose(request));
        if (!ticket)
            return true;
        Request r{connection, *ticket, request.method() == QHttpServerRequest::Method::Head, {}, {}, {},
                  request.remoteAddress()};
        const auto method = request.method();
        if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Head) {
            Answer refused = emptyAnswer("405 Method Not Allowed");
            refused.extraHeaders = "Allow: GET, HEAD\r\n";
            connection->answer(r.ticket, refused);
            return true;
        }
        static const QRegularExpression route(
            QStringLiteral("^/([A-Za-z0-9_-]{1,64})/([A-Z2-7]{26})/(|sheet\\.jpg|download\\.jpg|([1-9][0-9]{0,2})\\.jpg)$"));
        const QRegularExpressionMatch match = route.match(request.url().path(QUrl::FullyEncoded));
        if (!match.hasMatch())
            return notFound(r);
        r.setName = match.captured(1);
        r.set = photoSetPath(r.setName);
        ShareToken stored;
        if (!readShareToken(r.set, stored) || !sameToken(stored.text, match.captured(2).toLatin1()) ||
            shareTokenExpired(stored, hours_, shareTimeNow()))
            return notFound(r);
        r.file = match.captured(3);
        // The download is the sheet's bytes under another name.
        const QString made = r.file == QLatin1String("download.jpg") ? QStringLiteral("sheet.jpg") : r.file;
        if (const std::optional<SharedFile> cached = cache_.find(r.set, made)) {
            send(r, *cached, cached->body.size());
            return true;
        }
        if (r.head && !made.isEmpty())
            return headOfUnmade(r, made);
        const QString key = r.set + QLatin1Char('\n') + made;
        auto waiting = waiting_.find(key);
        if (waiting != waiting_.end()) {
            waiting->append(r);
            return true;
        }
        waiting_.insert(key, {r});
        QMetaObject::invokeMethod(worker_, [server = this, key, set = r.set, setName = r.setName, made] {
            Made result;
            result.made = makeSharedFile(set, setName, made, result.file, result.sources, &result.error);
            QMetaObject::invokeMethod(server, [server, key, set, made, result] { server->finished(key, set, made, result); });
        });
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    struct Request {
        QPointer<Connection> connection;
        quint64 ticket = 0;
        bool head = false;
        QString set; // path
        QString setName;
        QString file; // as asked for: "" for the page
        QHostAddress client;
    };
    struct Made {
        bool made = false;
        SharedFile file;
        SetSources sources;
        QString error;
    };

    bool notFound(const Request &r)
    {
        if (r.connection)
            r.connection->answer(r.ticket, emptyAnswer("404 Not Found"));
        return true;
    }

    // A HEAD makes nothing: it says what a GET would find, without the
    // length of a file not made yet.
    bool headOfUnmade(const Request &r, const QString &made)
    {
        SetSources sources;
        if (!readSetSources(r.set, sources) || (made != QLatin1String("sheet.jpg") && made.chopped(4).toInt() > sources.slotCount))
            return notFound(r);
        send(r, SharedFile{{}, "image/jpeg"}, -1);
        return true;
    }

    void send(const Request &r, const SharedFile &content, qint64 length)
    {
        if (!r.connection)
            return;
        Answer answer;
        answer.type = content.type;
        answer.length = length;
        // HEAD: the headers of the GET answer without its body.
        if (!r.head)
            answer.body = content.body;
        if (r.file == QLatin1String("download.jpg"))
            answer.extraHeaders = "Content-Disposition: attachment; filename=\"xingqu-" + r.setName.toLatin1() + ".jpg\"\r\n";
        log_.requests.logWarning(QStringLiteral("sharing: sent %1/%2 to %3")
                                     .arg(r.setName, r.file.isEmpty() ? QStringLiteral("page") : r.file,
                                          r.client.toString()));
        r.connection->answer(r.ticket, answer);
    }

    void finished(const QString &key, const QString &set, const QString &made, const Made &result)
    {
        const QList<Request> waiting = waiting_.take(key);
        if (result.made)
            cache_.store(set, result.sources, made, result.file);
        else if (!result.error.isEmpty())
            log_.requests.logWarning(QStringLiteral("sharing: %1 of set %2 not sent: %3")
                                         .arg(made, waiting.value(0).setName, result.error));
        for (const Request &r : waiting) {
            if (result.made)
                send(r, result.file, result.file.body.size());
            else
                notFound(r);
        }
    }

    int hours_;
    QObject *worker_; // lives on the worker's thread
    ClientLog log_;
    SharedFileCache cache_{kCachedSets};
    QHash<QString, QList<Request>> waiting_;
};

} // namespace

struct ShareServer::Private {
    ShareSettings settings;
    QThread thread;
    QThread workerThread;
    QObject *worker = nullptr; // lives on `workerThread`
    SetServer *server = nullptr; // lives on `thread`
};

ShareServer::ShareServer() : d(std::make_unique<Private>()) {}

ShareServer::~ShareServer()
{
    if (g_running == this)
        g_running = nullptr;
    // The worker stops first, so nothing it makes reaches a server that is gone.
    d->workerThread.quit();
    d->workerThread.wait();
    if (d->server)
        QMetaObject::invokeMethod(d->server, [server = d->server] { delete server; }, Qt::BlockingQueuedConnection);
    delete d->worker;
    d->thread.quit();
    d->thread.wait();
}

std::unique_ptr<ShareServer> ShareServer::start(const ShareSettings &settings, QString *error)
{
    std::unique_ptr<ShareServer> self(new ShareServer);
    self->d->settings = settings;
    self->d->thread.setObjectName(QStringLiteral("share server"));
    self->d->workerThread.setObjectName(QStringLiteral("share files"));
    self->d->worker = new QObject;
    self->d->worker->moveToThread(&self->d->workerThread);
    self->d->workerThread.start();
    auto *server = new SetServer(settings.hours, self->d->worker);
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
            auto *gate = new ConnectionGate(settings, server->log(), nullptr);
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
