#pragma once
#include <QNetworkAccessManager>

#include "platform/HttpClient.h"

namespace platform::qt {

class QtHttpClient : public HttpClient {
 public:
  void getToFile(const std::string& url, const std::filesystem::path& file, std::int64_t maxBytes,
                 std::function<void(HttpResult)> done) override;
  void get(const std::string& url, const HttpHeaders& headers, std::int64_t maxBytes,
           std::function<void(HttpResult, std::string body)> done) override;

  // A request that has sent nothing back for this long fails.
  static constexpr int kTransferTimeoutMs = 60000;

 private:
  QNetworkAccessManager manager_;
};

}  // namespace platform::qt
