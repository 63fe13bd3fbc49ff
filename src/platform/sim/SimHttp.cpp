/*
 * Fakes HTTP by logging each request and answering it through the run loop. answerLater picks the
 * answer when it is delivered: a responder for the URL first, then a set answer, then a 404 with
 * no body. The two public calls turn that answer into an HttpResult. The delay is read from
 * answers_ when the request is made, so a slow set answer also delays a responder's reply for that
 * URL.
 */
#include "platform/sim/SimHttp.h"

#include "platform/Files.h"

namespace platform::sim {

std::vector<std::string> SimHttpClient::requests() const {
  std::vector<std::string> urls;
  for (const auto& r : requests_) urls.push_back(r.url);
  return urls;
}

void SimHttpClient::answerLater(Request request, std::function<void(const Answer&)> deliver) {
  requests_.push_back(request);
  auto answer = [this, request, deliver = std::move(deliver)] {
    if (auto r = responders_.find(request.url); r != responders_.end()) {
      Responder responder = r->second;  // a copy: the responder may replace itself
      deliver(responder(request));
    } else if (auto a = answers_.find(request.url); a != answers_.end()) {
      deliver(a->second);
    } else {
      deliver(Answer{404, "", ""});
    }
  };
  auto known = answers_.find(request.url);
  if (known != answers_.end() && known->second.delay > Duration(0)) loop_.schedule(known->second.delay, std::move(answer));
  else loop_.post(std::move(answer));
}

void SimHttpClient::getToFile(const std::string& url, const std::filesystem::path& file, std::int64_t maxBytes,
                              std::function<void(HttpResult)> done) {
  answerLater({url, {}}, [file, maxBytes, done = std::move(done)](const Answer& answer) {
    HttpResult r;
    // An answer carrying an error reports status 0, since no HTTP status came back.
    r.status = answer.error.empty() ? answer.status : 0;
    r.error = answer.error;
    if (r.error.empty() && (answer.status < 200 || answer.status >= 300)) r.error = "HTTP " + std::to_string(answer.status);
    // The size cap is checked only after the status; a body exactly maxBytes long still passes.
    if (r.error.empty() && static_cast<std::int64_t>(answer.body.size()) > maxBytes) r.error = "body over size cap";
    if (r.error.empty()) {
      if (writeFileAtomically(file, answer.body)) r.bytes = static_cast<std::int64_t>(answer.body.size());
      else r.error = "could not write file";
    }
    done(r);
  });
}

void SimHttpClient::get(const std::string& url, const HttpHeaders& headers, std::int64_t maxBytes,
                        std::function<void(HttpResult, std::string)> done) {
  answerLater({url, headers}, [maxBytes, done = std::move(done)](const Answer& answer) {
    HttpResult r;
    r.status = answer.error.empty() ? answer.status : 0;
    r.error = answer.error;
    // Unlike getToFile, get does not treat a non-2xx status as an error: a 500 whose body fits the
    // cap is delivered with its status and body.
    if (r.error.empty() && static_cast<std::int64_t>(answer.body.size()) > maxBytes) {
      r.error = "body over size cap";
      r.status = 0;
    }
    // On any failure the byte count is 0 and the body handed to done is empty.
    r.bytes = r.error.empty() ? static_cast<std::int64_t>(answer.body.size()) : 0;
    done(r, r.error.empty() ? answer.body : std::string());
  });
}

}  // namespace platform::sim
