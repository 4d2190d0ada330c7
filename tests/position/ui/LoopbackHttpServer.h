#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QUrl>
#include <map>
#include <memory>

namespace kv::testing {

// What the loopback server answers for one path.
struct HttpRoute {
  int status = 200;
  QByteArray body;           // GET sends it; HEAD announces its length
  QByteArray location;       // sent as "Location" when not empty
  QDateTime lastModified;    // sent as "Last-Modified" when valid
  qint64 cutAfter = -1;      // GET: only this many body bytes, then the connection is closed
  bool lengthOnGet = true;   // GET: false sends no Content-Length; the end of the body is the close
  bool lengthOnHead = true;  // HEAD: false announces no length
};

// A small HTTP/1.1 server on 127.0.0.1 for the download tests: it answers HEAD and GET from its
// routes (404 for any other path), keeps connections open between requests and records every
// request line as "METHOD /path".
class LoopbackHttpServer : public QObject {
 public:
  LoopbackHttpServer() {
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::Accept);
  }
  bool Start() { return m_server.listen(QHostAddress::LocalHost, 0); }
  void Stop() { m_server.close(); }
  QUrl Url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(m_server.serverPort()) +
                path);
  }
  void SetRoute(const QByteArray& path, HttpRoute route) { m_routes[path] = std::move(route); }
  const QStringList& Requests() const { return m_requests; }
  void ClearRequests() { m_requests.clear(); }

 private:
  void Accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
      auto buffer = std::make_shared<QByteArray>();
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        for (qsizetype end = buffer->indexOf("\r\n\r\n"); end >= 0;
             end = buffer->indexOf("\r\n\r\n")) {
          const QByteArray head = buffer->left(end);
          buffer->remove(0, end + 4);
          if (!Answer(*socket, head)) return;
        }
      });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  }

  // False when the connection was closed on purpose.
  bool Answer(QTcpSocket& socket, const QByteArray& head) {
    const QList<QByteArray> requestLine = head.split('\r').first().split(' ');
    const QByteArray method = requestLine.value(0);
    const QByteArray path = requestLine.value(1);
    m_requests << QString::fromLatin1(method + ' ' + path);
    auto found = m_routes.find(path);
    HttpRoute route;
    if (found != m_routes.end()) {
      route = found->second;
    } else {
      route.status = 404;
      route.body = "not found";
    }
    const bool unannounced =
        (method == "GET" && !route.lengthOnGet) || (method == "HEAD" && !route.lengthOnHead);
    const bool cut = method == "GET" && (route.cutAfter >= 0 || unannounced);
    // A HEAD without a length still leaves the connection open for the GET.
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(route.status) +
                        (route.status == 200   ? " OK"
                         : route.status == 302 ? " Found"
                                               : " Not Found") +
                        "\r\n";
    if (!unannounced) answer += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
    if (!route.location.isEmpty()) answer += "Location: " + route.location + "\r\n";
    if (route.lastModified.isValid()) {
      answer +=
          "Last-Modified: " +
          QLocale::c()
              .toString(route.lastModified.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
              .toLatin1() +
          " GMT\r\n";
    }
    answer += cut ? "Connection: close\r\n\r\n" : "\r\n";
    if (method == "GET") {
      answer += route.cutAfter >= 0 ? route.body.left(route.cutAfter) : route.body;
    }
    socket.write(answer);
    if (cut) {
      socket.disconnectFromHost();
      return false;
    }
    return true;
  }

  QTcpServer m_server;
  std::map<QByteArray, HttpRoute> m_routes;
  QStringList m_requests;
};

}  // namespace kv::testing
