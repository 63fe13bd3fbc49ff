#include "platform/qt/QtHttp.h"

#include <QNetworkReply>
#include <QWebSocket>

#include "platform/Files.h"

namespace platform::qt {

void QtHttpClient::get(const std::string& url, std::int64_t maxBytes,
                       std::function<void(HttpResult, std::string)> done) {
  QNetworkRequest request{QUrl(QString::fromStdString(url))};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = manager_.get(request);
  auto body = std::make_shared<std::string>();
  auto tooBig = std::make_shared<bool>(false);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, tooBig, maxBytes] {
    QByteArray chunk = reply->readAll();
    if (static_cast<std::int64_t>(body->size() + static_cast<size_t>(chunk.size())) > maxBytes) {
      *tooBig = true;
      reply->abort();
      return;
    }
    body->append(chunk.constData(), static_cast<size_t>(chunk.size()));
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, body, tooBig, done] {
    HttpResult r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*tooBig) r.error = "body over size cap";
    else if (reply->error() != QNetworkReply::NoError) r.error = reply->errorString().toStdString();
    else if (r.status < 200 || r.status >= 300) r.error = "HTTP " + std::to_string(r.status);
    r.bytes = r.error.empty() ? static_cast<std::int64_t>(body->size()) : 0;
    reply->deleteLater();
    done(r, r.error.empty() ? *body : std::string());
  });
}

void QtHttpClient::getToFile(const std::string& url, const std::filesystem::path& file, std::int64_t maxBytes,
                             std::function<void(HttpResult)> done) {
  get(url, maxBytes, [file, done](HttpResult r, std::string body) {
    if (r.error.empty() && !writeFileAtomically(file, body)) {
      r.error = "could not write file";
      r.bytes = 0;
    }
    done(r);
  });
}

namespace {
class QtWebSocket : public WebSocket {
 public:
  QtWebSocket() {
    QObject::connect(&socket_, &QWebSocket::connected, [this] {
      if (delegate_) delegate_->webSocketDidOpen();
    });
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
      if (delegate_) delegate_->webSocketDidReceiveText(text.toStdString());
    });
    QObject::connect(&socket_, &QWebSocket::disconnected, [this] {
      if (delegate_) delegate_->webSocketDidClose(socket_.closeReason().toStdString());
    });
  }
  ~QtWebSocket() override {
    delegate_ = nullptr;
    socket_.abort();
  }
  void setDelegate(WebSocketDelegate* delegate) override { delegate_ = delegate; }
  void open(const std::string& url) override { socket_.open(QUrl(QString::fromStdString(url))); }
  void sendText(const std::string& text) override { socket_.sendTextMessage(QString::fromStdString(text)); }
  void close() override {
    delegate_ = nullptr;
    socket_.close();
  }

 private:
  QWebSocket socket_;
  WebSocketDelegate* delegate_ = nullptr;
};
}  // namespace

std::unique_ptr<WebSocket> QtWebSocketFactory::makeWebSocket() { return std::make_unique<QtWebSocket>(); }

}  // namespace platform::qt
