#include "platform/qt/QtWebSocket.h"

#include <QTimer>
#include <QWebSocket>
#include <utility>

#include "platform/WebSocketLiveness.h"

namespace platform::qt {

namespace {

// QWebSocket may report one ending twice (an error, then "disconnected"):
// the first ending is told, the rest is dropped. A peer that closes the TCP
// connection first shows up as RemoteHostClosedError; the "disconnected"
// that follows tells the close with its code. A connection that never
// opened reports "disconnected" before its error: that is a failure.
class QtWebSocket : public WebSocket {
 public:
  QtWebSocket(RunLoop& loop, WebSocketLiveness::Intervals intervals)
      : liveness_(loop, [this] { ping(); }, [this] { fail("the server stopped answering"); }, intervals) {
    // Qt's own bound is about 2 GiB; Qt closes a socket whose peer sends
    // more than this (close code 1009, "too much data").
    socket_.setMaxAllowedIncomingMessageSize(kMaxWebSocketMessage);
    socket_.setMaxAllowedIncomingFrameSize(kMaxWebSocketMessage);
    QObject::connect(&socket_, &QWebSocket::connected, [this] {
      opened_ = true;
      liveness_.heard();
      if (delegate_ && !ended_) delegate_->webSocketDidOpen();
    });
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
      if (!ended_) liveness_.heard();
      if (delegate_ && !ended_) delegate_->webSocketDidReceiveText(text.toStdString());
    });
    QObject::connect(&socket_, &QWebSocket::binaryMessageReceived, [this](const QByteArray& bytes) {
      if (!ended_) liveness_.heard();
      if (delegate_ && !ended_) delegate_->webSocketDidReceiveBinary(bytes.toStdString());
    });
    QObject::connect(&socket_, &QWebSocket::pong, [this](quint64, const QByteArray&) {
      if (!ended_) liveness_.heard();
      if (delegate_ && !ended_) delegate_->webSocketDidReceivePong();
    });
    QObject::connect(&socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                     [this](QAbstractSocket::SocketError error) {
                       if (opened_ && error == QAbstractSocket::RemoteHostClosedError) return;
                       fail(socket_.errorString().toStdString());
                     });
    QObject::connect(&socket_, &QWebSocket::disconnected, [this] {
      if (ended_) return;
      if (!opened_) {
        // The error comes next; should it not, the ending is still told.
        QTimer::singleShot(0, &socket_, [this] { fail("connection failed"); });
        return;
      }
      if (socket_.closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
        // A message above the bound: it failed, as a frame we cannot take does.
        fail("message too large");
        return;
      }
      ended_ = true;
      liveness_.stop();
      if (delegate_) delegate_->webSocketDidClose(static_cast<int>(socket_.closeCode()), socket_.closeReason().toStdString());
    });
  }
  ~QtWebSocket() override {
    delegate_ = nullptr;
    liveness_.stop();
    socket_.abort();
  }
  void setDelegate(WebSocketDelegate* delegate) override { delegate_ = delegate; }
  void open(const std::string& url) override {
    ended_ = false;
    opened_ = false;
    socket_.open(QUrl(QString::fromStdString(url)));
  }
  void sendText(const std::string& text) override {
    if (socket_.state() == QAbstractSocket::ConnectedState) socket_.sendTextMessage(QString::fromStdString(text));
  }
  void ping() override {
    if (socket_.state() == QAbstractSocket::ConnectedState) socket_.ping();
  }
  void close() override {
    delegate_ = nullptr;
    ended_ = true;
    liveness_.stop();
    socket_.close();
  }

 private:
  void fail(const std::string& error) {
    if (std::exchange(ended_, true)) return;
    liveness_.stop();
    if (delegate_) delegate_->webSocketDidFail(error);
  }

  WebSocketLiveness liveness_;
  QWebSocket socket_;
  WebSocketDelegate* delegate_ = nullptr;
  bool opened_ = false;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<WebSocket> QtWebSocketFactory::makeWebSocket() { return std::make_unique<QtWebSocket>(loop_, liveness_); }

}  // namespace platform::qt
