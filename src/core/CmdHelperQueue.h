#pragma once
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "core/NetworkHandler.h"
#include "core/SharedInstance.h"

namespace core {

class CmdHelper;

// The profile requests ("CHI", "UPF", "PSW", "REV") of one verb go out one
// at a time for the whole client. A reply names only its verb, so while two
// requests of a verb waited, the first reply would be taken by both; here
// the next request of a verb leaves only once the one before it has had its
// reply or its "ERR" (after a time-out, its late answer or a second
// time-out), and the first reply of a verb answers the only request
// waiting.
//
// Nothing written on a connection is answered on another one, so every
// waiting and queued request is cancelled when the messaging connection
// ends (a logout, a kick-off, a lost network, and so before any login as
// another account): a leftover reply never reaches a request of an earlier
// session. Owned by the composition root; main thread only.
class CmdHelperQueue : private NetworkHandlerDelegate {
 public:
  explicit CmdHelperQueue(NetworkHandler& network);
  ~CmdHelperQueue() override;
  CmdHelperQueue(const CmdHelperQueue&) = delete;
  CmdHelperQueue& operator=(const CmdHelperQueue&) = delete;

  static CmdHelperQueue* sharedQueue() { return SharedInstance<CmdHelperQueue>::get(); }

  // Sends the helper's request now when none of its verb is waiting for a
  // reply, else once the ones queued before it have ended.
  void enqueue(std::shared_ptr<CmdHelper> helper);
  // The helper's wait ended (reply, "ERR", its late answer or second time-out): the next of its verb goes.
  void finished(const CmdHelper& helper);
  // Every request waiting for a reply or queued ends without one.
  void cancelAll();

  // Requests of the verb not yet sent, behind the one waiting.
  std::size_t queuedCount(const std::string& verb) const;
  bool isWaiting(const std::string& verb) const;

 private:
  void connectionEnded() override { cancelAll(); }
  void startNext(const std::string& verb);

  struct Line {
    std::shared_ptr<CmdHelper> waiting;
    std::deque<std::shared_ptr<CmdHelper>> queued;
  };
  NetworkHandler& network_;
  std::map<std::string, Line> lines_;
};

}  // namespace core
