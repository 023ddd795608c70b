/*
 * Gathers each connection's bytes in its own buffer until the request header ends, then sends
 * `body` and closes; this runs from Qt signals, so the test must keep its event loop turning.
 */
#pragma once
// A local http server for tests of the online update: it answers every
// request with one file (the update the test serves).
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace qd::test {

class FileServer : public QObject {
public:
    // Read only when a request is answered, so it may be set after url() is taken.
    QByteArray body;
    FileServer()
    {
        // With no port given the system picks a free one, which url() reads back.
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    buffer_[s] += s->readAll();
                    // A header may arrive in pieces; the blank line ends it.
                    if (!buffer_[s].contains("\r\n\r\n")) return;
                    buffer_.remove(s);
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QUrl url() const { return QUrl(QString("http://127.0.0.1:%1/download/quad100.zlb").arg(server_.serverPort())); }

private:
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffer_;
};

}  // namespace qd::test
