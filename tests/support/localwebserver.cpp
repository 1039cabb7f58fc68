/*
 * Answers the banner tests over loopback: each accepted socket calls serve on every readyRead,
 * which reads the request path, counts page requests and replies with page or a freshly drawn red
 * PNG before closing.
 */
#include "localwebserver.h"

#include <QBuffer>
#include <QImage>
#include <QTcpSocket>

namespace xq::test {

LocalWebServer::LocalWebServer()
{
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
    });
    listen(QHostAddress::LocalHost);
}

QString LocalWebServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1/softad/ad1/adview.asp").arg(serverPort());
}

void LocalWebServer::serve(QTcpSocket *socket)
{
    // The second space-separated field of the request line, e.g. "/softad/ad1/red.png" from "GET
    // /softad/ad1/red.png HTTP/1.1"; any other path counts as a page.
    const QByteArray path = socket->readAll().split(' ').value(1);
    const bool picture = path == "/softad/ad1/red.png";
    if (!picture)
        ++pageRequests;
    // Counted before this check, so requests left unanswered still raise pageRequests.
    if (!answer)
        return;
    QByteArray body = page;
    QByteArray type = "text/html; charset=utf-8";
    if (picture) {
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        body.clear();
        QBuffer buffer(&body);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        type = "image/png";
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace xq::test
