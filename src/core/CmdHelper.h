#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/KvxCommand.h"
#include "core/UnpacketParserDelegate.h"
#include "platform/Timer.h"

namespace core {

class CmdHelperQueue;
class NetworkHandler;
class UnpackParse;

// What `errorBlock` receives: the code of an "ERR" naming the request's verb.
struct CmdError {
  std::string domain;  // always empty
  std::int64_t code = 0;
};

// Sends one request through the send queue and waits for the first command of
// its verb (the reply), an "ERR" whose "method" names its verb, or the
// time-out. Replies are matched by verb alone; with a CmdHelperQueue (the
// composition root's) the requests of a verb go out one at a time, so the
// reply answers this request, and a request still waiting or queued when
// the connection ends is cancelled. After its time-out a request keeps
// listening for its late reply (or "ERR") for one more time-out: that
// answer is its own, goes to `lateReplyBlock` (a reply) and ends it, and
// only then does the next request of the verb leave.
//
// Made shared: the dispatcher (and the queue) keep it alive while it waits,
// so its maker need not hold it.
class CmdHelper : public UnpacketParserDelegate, public std::enable_shared_from_this<CmdHelper> {
 public:
  using CmdResponseBlock = std::function<void(const KvxCommand& reply)>;
  using CmdErrorBlock = std::function<void(const CmdError& error)>;
  using CmdTimeoutBlock = std::function<void()>;

  static constexpr double kDefaultTimeout = 20.0;

  // The reply that came after the time-out (never for a late "ERR").
  using CmdLateReplyBlock = std::function<void(const KvxCommand& reply)>;
  using CmdStartBlock = std::function<void()>;
  using CmdCancelBlock = std::function<void()>;

  // Uses the composition root's dispatcher, messaging connection and queue.
  static std::shared_ptr<CmdHelper> initWithRequest(KvxCommand request);
  // Without a queue the request goes out at `send` whatever else waits.
  static std::shared_ptr<CmdHelper> initWithRequest(KvxCommand request, UnpackParse& dispatcher,
                                                    NetworkHandler& network, CmdHelperQueue* queue = nullptr);
  ~CmdHelper() override;

  // Registers for the request's verb and "ERR", starts the time-out (when
  // above 0) and queues the request; with a queue, once no earlier request
  // of the verb waits any more. A helper is sent once.
  void send();
  // The request will not be answered (its connection ended): the wait
  // ends, or the request never goes, and `cancelBlock` is called.
  void cancel();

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
  void setLateReplyBlock(CmdLateReplyBlock block) { lateReplyBlock_ = std::move(block); }
  // Called when the request actually leaves (at `send`, or when its turn comes).
  void setStartBlock(CmdStartBlock block) { startBlock_ = std::move(block); }
  void setCancelBlock(CmdCancelBlock block) { cancelBlock_ = std::move(block); }
  // Sent and still waiting for its reply (false while queued behind another).
  bool isWaiting() const { return waiting_; }
  // Answered, refused, timed out or cancelled.
  bool hasEnded() const { return ended_; }
  // Timed out and still listening for the late answer.
  bool isListeningLate() const { return late_; }

 private:
  friend class CmdHelperQueue;
  CmdHelper(KvxCommand request, UnpackParse& dispatcher, NetworkHandler& network, CmdHelperQueue* queue);
  // Registers, starts the time-out and hands the request to the send queue.
  void start();
  // Stops the wait: no further command or time-out reaches this helper.
  void endWait();
  // Lets the next request of the verb go.
  void leaveQueue();
  // The late answer came, or the second time-out passed.
  void endLateWait(const KvxCommand* reply);

  KvxCommand request_;
  UnpackParse& dispatcher_;
  NetworkHandler& network_;
  CmdHelperQueue* queue_;
  bool ended_ = false;
  double timeout_ = kDefaultTimeout;
  bool isSending_ = false;
  bool waiting_ = false;
  bool late_ = false;
  CmdResponseBlock responseBlock_;
  CmdErrorBlock errorBlock_;
  CmdTimeoutBlock timeoutBlock_;
  CmdLateReplyBlock lateReplyBlock_;
  CmdStartBlock startBlock_;
  CmdCancelBlock cancelBlock_;
  platform::Timer mTimer;
};

}  // namespace core
