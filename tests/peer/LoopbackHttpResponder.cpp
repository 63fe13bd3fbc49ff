/*
 * Serves canned HTTP answers on a loopback port the system picks. Each accepted socket gathers
 * bytes until the blank line that ends the head, then takes the path between the first two spaces
 * and records it. It then writes a fixed head and the stored body and closes. Paths added with
 * serve after construction apply to later requests.
 */
#include "peer/LoopbackHttpResponder.h"

#include <QTcpSocket>
#include <memory>

namespace peer {

LoopbackHttpResponder::LoopbackHttpResponder() {
  server_.listen(QHostAddress::LocalHost, 0);
  port_ = server_.serverPort();
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      // Shared so that every readyRead of the same socket appends to one buffer.
      auto request = std::make_shared<std::string>();
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        QByteArray chunk = socket->readAll();
        request->append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
        if (request->find("\r\n\r\n") == std::string::npos) return;
        // "GET <path> HTTP/1.1"
        std::string path;
        std::size_t start = request->find(' ');
        // For "GET /a HTTP/1.1", start is 3 and path is "/a". With no second space, find gives
        // npos and substr takes the rest of the request.
        if (start != std::string::npos) path = request->substr(start + 1, request->find(' ', start + 1) - start - 1);
        requests_.push_back(path);
        auto it = answers_.find(path);
        // Any path not given to serve gets 404 "not found".
        Answer answer = it == answers_.end() ? Answer{404, "not found"} : it->second;
        std::string head = "HTTP/1.1 " + std::to_string(answer.status) + (answer.status == 200 ? " OK" : " Error") +
                           "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                           std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head.data(), static_cast<qint64>(head.size()));
        socket->write(answer.body.data(), static_cast<qint64>(answer.body.size()));
        socket->disconnectFromHost();
      });
    }
  });
}

LoopbackHttpResponder::~LoopbackHttpResponder() { server_.close(); }

void LoopbackHttpResponder::serve(const std::string& path, std::string body, int status) {
  answers_[path] = {status, std::move(body)};
}

}  // namespace peer
