#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/RunLoop.h"

namespace platform::sim {

// HTTP in the simulated world: a test registers what each URL answers.
class SimHttpClient : public HttpClient {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    std::string error;  // non-empty: the request fails without an answer
  };

  explicit SimHttpClient(RunLoop& loop) : loop_(loop) {}
  void setAnswer(const std::string& url, Answer answer) { answers_[url] = std::move(answer); }
  const std::vector<std::string>& requests() const { return requests_; }

  void getToFile(const std::string& url, const std::filesystem::path& file, std::int64_t maxBytes,
                 std::function<void(HttpResult)> done) override;
  void get(const std::string& url, std::int64_t maxBytes,
           std::function<void(HttpResult, std::string body)> done) override;

 private:
  RunLoop& loop_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requests_;
};

// WebSocket in the simulated world: a test plays the server through `peer`.
class SimWebSocket : public WebSocket {
 public:
  explicit SimWebSocket(RunLoop& loop) : loop_(loop) {}
  void setDelegate(WebSocketDelegate* delegate) override { delegate_ = delegate; }
  void open(const std::string& url) override;
  void sendText(const std::string& text) override { sent.push_back(text); }
  void close() override { isOpen = false; }

  // Server side, for tests.
  void deliver(const std::string& text);
  void closeFromServer(const std::string& reason);

  std::string url;
  bool isOpen = false;
  std::vector<std::string> sent;

 private:
  RunLoop& loop_;
  WebSocketDelegate* delegate_ = nullptr;
};

class SimWebSocketFactory : public WebSocketFactory {
 public:
  explicit SimWebSocketFactory(RunLoop& loop) : loop_(loop) {}
  std::unique_ptr<WebSocket> makeWebSocket() override;
  // The sockets made so far (owned by their users; valid while those live).
  std::vector<SimWebSocket*> made;

 private:
  RunLoop& loop_;
};

}  // namespace platform::sim
