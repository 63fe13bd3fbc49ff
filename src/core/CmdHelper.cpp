/*
 * Sends one request and settles it exactly once: by its reply, by an "ERR" naming its verb, by
 * cancellation, or, after a time-out, by a late answer or a second time-out. `send` either starts
 * the request at once or hands the helper to the queue, which calls `start` when its turn comes.
 * `start` registers with the dispatcher, arms the timer and puts the request in the send queue.
 * Every ending path clears the `waiting_`/`late_` flags, stops the timer, unregisters and calls
 * `leaveQueue`, so that the next request of the verb can go out.
 */
#include "core/CmdHelper.h"

#include <cassert>

#include "core/CmdHelperQueue.h"
#include "core/NetworkHandler.h"
#include "core/PropertyKeys.h"
#include "core/UnpackParse.h"
#include "core/Verbs.h"
#include "platform/Logger.h"

namespace core {

// The queue may be null. In that case the request goes out at `send` without waiting for others of
// its verb.
std::shared_ptr<CmdHelper> CmdHelper::initWithRequest(KvxCommand request) {
  auto* dispatcher = UnpackParse::sharedParser();
  auto* network = NetworkHandler::sharedHandler();
  assert(dispatcher && network && "the composition root has not made the messaging connection");
  return initWithRequest(std::move(request), *dispatcher, *network, CmdHelperQueue::sharedQueue());
}

std::shared_ptr<CmdHelper> CmdHelper::initWithRequest(KvxCommand request, UnpackParse& dispatcher,
                                                      NetworkHandler& network, CmdHelperQueue* queue) {
  // Built with `new`, not `std::make_shared`, because the constructor is private and `make_shared`
  // cannot reach it.
  return std::shared_ptr<CmdHelper>(new CmdHelper(std::move(request), dispatcher, network, queue));
}

CmdHelper::CmdHelper(KvxCommand request, UnpackParse& dispatcher, NetworkHandler& network, CmdHelperQueue* queue)
    : request_(std::move(request)),
      dispatcher_(dispatcher),
      network_(network),
      queue_(queue),
      mTimer(network.runLoop()) {}

// Unregistering by raw pointer covers a helper destroyed while still listed, for example one that
// was never sent.
CmdHelper::~CmdHelper() { dispatcher_.unregisterAllResponseDelegate(this); }

void CmdHelper::registerResponseDelegate() {
  // `shared_from_this` needs the helper to be owned by a `shared_ptr`, which both factories
  // ensure. The dispatcher's copies keep the helper alive while it waits.
  dispatcher_.registerResponseDelegate(shared_from_this(), request_.cmdName);
  dispatcher_.registerResponseDelegate(shared_from_this(), verbs::kERR);
}

void CmdHelper::unregisterResponseDelegate() { dispatcher_.unregisterAllResponseDelegate(this); }

void CmdHelper::send() {
  // Set before queuing, so `isSending` is already true while the request sits behind another.
  isSending_ = true;
  if (queue_) {
    queue_->enqueue(shared_from_this());
    return;
  }
  start();
}

void CmdHelper::start() {
  // A helper cancelled or timed out before its turn never goes out.
  if (ended_) return;
  waiting_ = true;
  registerResponseDelegate();
  mTimer.stop();
  if (timeout_ > 0) {
    // The timer holds only a weak pointer, so a helper released by everyone else is not kept alive
    // by its own time-out.
    std::weak_ptr<CmdHelper> weak = weak_from_this();
    mTimer.start(platform::seconds(timeout_), false, [weak] {
      if (auto self = weak.lock()) self->handleTimeout();
    });
  }
  // Runs before the request enters the send queue.
  if (startBlock_) startBlock_();
  network_.intoSendQueue(request_);
}

void CmdHelper::endWait() {
  waiting_ = false;
  ended_ = true;
  mTimer.stop();
  unregisterResponseDelegate();
}

void CmdHelper::leaveQueue() {
  if (queue_) queue_->finished(*this);
}

void CmdHelper::handleResponse(const KvxCommand& command) {
  // Commands that arrive after the helper has settled are ignored.
  if (!waiting_ && !late_) return;
  // `endWait` unregisters, which may drop the dispatcher's last reference. This local copy keeps
  // the object alive through the blocks below.
  auto self = shared_from_this();  // the dispatcher's hold ends below
  if (command.cmdName == verbs::kERR) {
    // An "ERR" for another request is not this one's answer.
    auto method = command.GetProp(props::kMethod);
    // For example, an "ERR" whose method is "UPF" reaching a "CHI" helper is passed over, as is
    // one with no method.
    if (!method || *method != request_.cmdName) return;
    // A late "ERR" ends the late wait without calling `lateReplyBlock`.
    if (late_) return endLateWait(nullptr);
    isSending_ = false;
    endWait();
    if (errorBlock_) errorBlock_(CmdError{std::string(), command.GetParamInt(1)});
    // Called after the block, so the next request of the verb leaves only once this one's caller
    // has seen the outcome.
    leaveQueue();
    return;
  }
  if (command.cmdName != request_.cmdName) return;
  if (late_) return endLateWait(&command);
  isSending_ = false;
  endWait();
  if (responseBlock_) responseBlock_(command);
  leaveQueue();
}

void CmdHelper::handleTimeout() {
  // A timer that fires after the wait has already ended does nothing.
  if (!waiting_) return;
  auto self = shared_from_this();
  LOG_INFO("\"" << request_.cmdName << "\" got no reply within " << timeout_ << " s");
  waiting_ = false;
  ended_ = true;
  // Still registered: the reply may yet come, and it is this request's, so
  // the next request of the verb waits for it or for a second time-out.
  late_ = true;
  std::weak_ptr<CmdHelper> weak = weak_from_this();
  // The second wait has the same length. With the default 20 s, the request stops listening at the
  // latest 40 s after it started.
  mTimer.start(platform::seconds(timeout_), false, [weak] {
    if (auto self = weak.lock()) self->endLateWait(nullptr);
  });
  if (timeoutBlock_) timeoutBlock_();
}

void CmdHelper::endLateWait(const KvxCommand* reply) {
  // Both the late answer and the second time-out lead here; only the first of them acts.
  if (!late_) return;
  auto self = shared_from_this();
  late_ = false;
  mTimer.stop();
  unregisterResponseDelegate();
  if (reply) {
    LOG_INFO("\"" << request_.cmdName << "\" answered after its time-out");
    if (lateReplyBlock_) lateReplyBlock_(*reply);
  }
  // Only now is the verb's line freed.
  leaveQueue();
}

void CmdHelper::cancel() {
  // The caller was already told of the time-out, so `cancelBlock` is not called for a late
  // listener.
  if (late_) {
    // The connection ended: the late answer will not come.
    late_ = false;
    mTimer.stop();
    unregisterResponseDelegate();
    leaveQueue();
    return;
  }
  // An answered request ignores `cancel`, so `cancelBlock` runs at most once.
  if (ended_) return;
  auto self = shared_from_this();
  isSending_ = false;
  endWait();
  if (cancelBlock_) cancelBlock_();
  leaveQueue();
}

}  // namespace core
