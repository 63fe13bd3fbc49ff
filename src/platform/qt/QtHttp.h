#pragma once
#include <QNetworkAccessManager>

#include "platform/HttpClient.h"

namespace platform::qt {

class QtHttpClient : public HttpClient {
 public:
  void getToFile(const std::string& url, const std::filesystem::path& file, std::int64_t maxBytes,
                 std::function<void(HttpResult)> done) override;
  void get(const std::string& url, std::int64_t maxBytes,
           std::function<void(HttpResult, std::string body)> done) override;

 private:
  QNetworkAccessManager manager_;
};

class QtWebSocketFactory : public WebSocketFactory {
 public:
  std::unique_ptr<WebSocket> makeWebSocket() override;
};

}  // namespace platform::qt
