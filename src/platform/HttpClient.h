#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpResult {
  int status = 0;          // HTTP status; 0 when no answer came
  std::string error;       // empty on success
  std::int64_t bytes = 0;  // bytes of the body (written to the file, or delivered)
};

// Request header fields, sent in this order.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// HTTP GET. Completions run on the main thread.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // GET to a file, with a size cap. Only a 2xx reply counts: any other
  // status, and any failure (including a body over the cap), leaves no file.
  virtual void getToFile(const std::string& url, const std::filesystem::path& file, std::int64_t maxBytes,
                         std::function<void(HttpResult)> done) = 0;
  // GET of a small body kept in memory (the ICE-server list), with request
  // header fields. Whatever its status, a reply delivers its body and an empty
  // `error`: the caller reads `status` if it cares. `error` is set only when
  // no whole reply came (no connection, refused, cut off, time-out, body over
  // the cap); the body is then empty.
  virtual void get(const std::string& url, const HttpHeaders& headers, std::int64_t maxBytes,
                   std::function<void(HttpResult, std::string body)> done) = 0;
};

}  // namespace platform
