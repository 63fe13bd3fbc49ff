#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/RunLoop.h"

namespace platform::sim {

// HTTP in the simulated world: a test, or an in-process fake server, says
// what each URL answers. Answers are looked up when they are delivered, one
// post after the request; a URL nobody answers gets 404 with no body.
class SimHttpClient : public HttpClient {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    std::string error;  // non-empty: the request fails without an answer
    Duration delay{0};  // a slow server: the answer comes this much later on the virtual clock
  };
  struct Request {
    std::string url;
    HttpHeaders headers;
  };
  using Responder = std::function<Answer(const Request&)>;

  explicit SimHttpClient(RunLoop& loop) : loop_(loop) {}
  void setAnswer(const std::string& url, Answer answer) { answers_[url] = std::move(answer); }
  // A fake server answering one URL; replaces any earlier answer for it.
  void setResponder(const std::string& url, Responder responder) { responders_[url] = std::move(responder); }
  void removeResponder(const std::string& url) { responders_.erase(url); }
  // The URLs asked for, in order; `requestLog` adds the header fields.
  std::vector<std::string> requests() const;
  const std::vector<Request>& requestLog() const { return requests_; }

  void getToFile(const std::string& url, const std::filesystem::path& file, std::int64_t maxBytes,
                 std::function<void(HttpResult)> done) override;
  void get(const std::string& url, const HttpHeaders& headers, std::int64_t maxBytes,
           std::function<void(HttpResult, std::string body)> done) override;

 private:
  // Runs `deliver` one post later (or after the answer's delay) with the
  // answer the URL has then.
  void answerLater(Request request, std::function<void(const Answer&)> deliver);

  RunLoop& loop_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, Responder> responders_;
  std::vector<Request> requests_;
};

}  // namespace platform::sim
