#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/KvxCommand.h"
#include "core/UnpacketParserDelegate.h"
#include "platform/Timer.h"

namespace core {

class NetworkHandler;
class UnpackParse;

// What `errorBlock` receives: the code of an "ERR" naming the request's verb.
struct CmdError {
  std::string domain;  // always empty
  std::int64_t code = 0;
};

// Sends one request through the send queue and waits for the first command of
// its verb (the reply), an "ERR" whose "method" names its verb, or the
// time-out. Replies are matched by verb alone, so a command of that verb
// answering another request, or arriving unasked, also counts as the reply.
//
// Made shared: the dispatcher keeps it alive while it waits, so its maker
// need not hold it.
class CmdHelper : public UnpacketParserDelegate, public std::enable_shared_from_this<CmdHelper> {
 public:
  using CmdResponseBlock = std::function<void(const KvxCommand& reply)>;
  using CmdErrorBlock = std::function<void(const CmdError& error)>;
  using CmdTimeoutBlock = std::function<void()>;

  static constexpr double kDefaultTimeout = 20.0;

  // Uses the composition root's dispatcher and messaging connection.
  static std::shared_ptr<CmdHelper> initWithRequest(KvxCommand request);
  static std::shared_ptr<CmdHelper> initWithRequest(KvxCommand request, UnpackParse& dispatcher,
                                                    NetworkHandler& network);
  ~CmdHelper() override;

  // Registers for the request's verb and "ERR", starts the time-out (when
  // above 0) and queues the request. A helper is sent once.
  void send();

  void handleResponse(const KvxCommand& command) override;
  void handleTimeout();

  void registerResponseDelegate();
  void unregisterResponseDelegate();

  const KvxCommand& request() const { return request_; }
  double timeout() const { return timeout_; }
  // Seconds; 0 or less waits for ever.
  void setTimeout(double seconds) { timeout_ = seconds; }
  bool isSending() const { return isSending_; }
  void setResponseBlock(CmdResponseBlock block) { responseBlock_ = std::move(block); }
  void setErrorBlock(CmdErrorBlock block) { errorBlock_ = std::move(block); }
  void setTimeoutBlock(CmdTimeoutBlock block) { timeoutBlock_ = std::move(block); }

 private:
  CmdHelper(KvxCommand request, UnpackParse& dispatcher, NetworkHandler& network);
  // Stops the wait: no further command or time-out reaches this helper.
  void endWait();

  KvxCommand request_;
  UnpackParse& dispatcher_;
  NetworkHandler& network_;
  double timeout_ = kDefaultTimeout;
  bool isSending_ = false;
  bool waiting_ = false;
  CmdResponseBlock responseBlock_;
  CmdErrorBlock errorBlock_;
  CmdTimeoutBlock timeoutBlock_;
  platform::Timer mTimer;
};

}  // namespace core
