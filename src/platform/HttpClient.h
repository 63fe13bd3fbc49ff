#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct HttpResult {
  int status = 0;          // HTTP status; 0 when no answer came
  std::string error;       // empty on success
  std::int64_t bytes = 0;  // bytes written to the file
};

// HTTP GET to a file, with a size cap. `done` runs on the main thread; on any
// failure (including a body over the cap) the file is not left behind.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual void getToFile(const std::string& url, const std::filesystem::path& file, std::int64_t maxBytes,
                         std::function<void(HttpResult)> done) = 0;
  // GET of a small body kept in memory (the ICE-server list).
  virtual void get(const std::string& url, std::int64_t maxBytes,
                   std::function<void(HttpResult, std::string body)> done) = 0;
};

class WebSocketDelegate {
 public:
  virtual ~WebSocketDelegate() = default;
  virtual void webSocketDidOpen() {}
  virtual void webSocketDidReceiveText(const std::string& /*text*/) {}
  virtual void webSocketDidClose(const std::string& /*reason*/) {}
};

// A WebSocket client carrying text messages; events on the main thread.
class WebSocket {
 public:
  virtual ~WebSocket() = default;
  virtual void setDelegate(WebSocketDelegate* delegate) = 0;
  virtual void open(const std::string& url) = 0;
  virtual void sendText(const std::string& text) = 0;
  virtual void close() = 0;
};

class WebSocketFactory {
 public:
  virtual ~WebSocketFactory() = default;
  virtual std::unique_ptr<WebSocket> makeWebSocket() = 0;
};

}  // namespace platform
