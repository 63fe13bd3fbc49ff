#pragma once
#include <QTcpServer>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace peer {

// A small HTTP server on 127.0.0.1 for tests: answers GET requests from a
// table of paths (404 for any other), one request per connection, on Qt's
// event loop. Records the path of every request.
class LoopbackHttpResponder {
 public:
  LoopbackHttpResponder();
  ~LoopbackHttpResponder();
  LoopbackHttpResponder(const LoopbackHttpResponder&) = delete;
  LoopbackHttpResponder& operator=(const LoopbackHttpResponder&) = delete;

  std::uint16_t port() const { return port_; }
  void serve(const std::string& path, std::string body, int status = 200);
  const std::vector<std::string>& requests() const { return requests_; }

 private:
  struct Answer {
    int status = 200;
    std::string body;
  };
  QTcpServer server_;
  std::uint16_t port_ = 0;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requests_;
};

}  // namespace peer
