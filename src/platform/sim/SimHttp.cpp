#include "platform/sim/SimHttp.h"

#include "platform/Files.h"

namespace platform::sim {

void SimHttpClient::getToFile(const std::string& url, const std::filesystem::path& file, std::int64_t maxBytes,
                              std::function<void(HttpResult)> done) {
  requests_.push_back(url);
  auto it = answers_.find(url);
  Answer answer = it == answers_.end() ? Answer{404, "", ""} : it->second;
  loop_.post([answer, file, maxBytes, done = std::move(done)] {
    HttpResult r;
    r.status = answer.error.empty() ? answer.status : 0;
    r.error = answer.error;
    if (r.error.empty() && (answer.status < 200 || answer.status >= 300)) r.error = "HTTP " + std::to_string(answer.status);
    if (r.error.empty() && static_cast<std::int64_t>(answer.body.size()) > maxBytes) r.error = "body over size cap";
    if (r.error.empty()) {
      if (writeFileAtomically(file, answer.body)) r.bytes = static_cast<std::int64_t>(answer.body.size());
      else r.error = "could not write file";
    }
    done(r);
  });
}

void SimHttpClient::get(const std::string& url, std::int64_t maxBytes,
                        std::function<void(HttpResult, std::string)> done) {
  requests_.push_back(url);
  auto it = answers_.find(url);
  Answer answer = it == answers_.end() ? Answer{404, "", ""} : it->second;
  loop_.post([answer, maxBytes, done = std::move(done)] {
    HttpResult r;
    r.status = answer.error.empty() ? answer.status : 0;
    r.error = answer.error;
    if (r.error.empty() && static_cast<std::int64_t>(answer.body.size()) > maxBytes) r.error = "body over size cap";
    r.bytes = r.error.empty() ? static_cast<std::int64_t>(answer.body.size()) : 0;
    done(r, r.error.empty() ? answer.body : std::string());
  });
}

void SimWebSocket::open(const std::string& u) {
  url = u;
  isOpen = true;
  loop_.post([this] {
    if (isOpen && delegate_) delegate_->webSocketDidOpen();
  });
}

void SimWebSocket::deliver(const std::string& text) {
  loop_.post([this, text] {
    if (isOpen && delegate_) delegate_->webSocketDidReceiveText(text);
  });
}

void SimWebSocket::closeFromServer(const std::string& reason) {
  loop_.post([this, reason] {
    if (!isOpen) return;
    isOpen = false;
    if (delegate_) delegate_->webSocketDidClose(reason);
  });
}

std::unique_ptr<WebSocket> SimWebSocketFactory::makeWebSocket() {
  auto ws = std::make_unique<SimWebSocket>(loop_);
  made.push_back(ws.get());
  return ws;
}

}  // namespace platform::sim
