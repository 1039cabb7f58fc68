#pragma once
#include <QByteArray>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace xq::test {

// A small HTTP server on 127.0.0.1 for the banner: every request for the
// banner page gets `page` with `status`, "red.png" beside it is a red
// picture, and while `answer` is false requests are read and never answered.
class LocalWebServer : public QTcpServer {
public:
    LocalWebServer();

    // The banner page's address on this server.
    QString address() const;

    QByteArray page;
    QByteArray status = "200 OK";
    bool answer = true;
    int pageRequests = 0;

private:
    void serve(QTcpSocket *socket);
};

} // namespace xq::test
