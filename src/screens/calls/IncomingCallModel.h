#pragma once
#include <functional>
#include <optional>
#include <string>

#include "data/IncomingCallPresenter.h"
#include "rtcsdk/CallViewController.h"
#include "rtcsdk/RTCSdkDelegate.h"

namespace data {
class ConversationManager;
class MultimediaManager;
}  // namespace data

namespace rtcsdk {
class RTCSdk;
}

namespace screens {

// The decisions of the incoming-call screen, without widgets: the invited
// side's SDK call (quality "high", 15 fps), the answers it sends the
// inviter ("VideoRet"/"AudioRet" with "1" or "0", "AVEnd", each with a new
// mark), the ring, and when the screen is to leave. A call that ends before
// the invited user answered (no call address, the registration refused, the
// transport failed) is answered as refused, so the inviter's side ends too,
// and one the SDK ends after the acceptance is ended with "AVEnd"; a call the
// inviter's stop ended through the server gets no word. The ring stops
// whenever the call is over.
class IncomingCallModel {
 public:
  struct Services {
    data::ConversationManager& conversations;
    data::MultimediaManager* media = nullptr;  // the ring
    rtcsdk::RTCSdk& sdk;
    std::optional<std::string> ownAccount;
    // The call server's address; none when neither the login reply nor the
    // build names one.
    std::optional<std::string> address;
  };

  IncomingCallModel(const data::IncomingCall& call, Services services);

  // Whether the content is an invitation (anything else shows nothing).
  static bool isInvitation(const data::IncomingCall& call);

  const std::string& caller() const { return caller_; }
  const std::string& callerName() const { return callerName_; }
  bool isAudio() const { return isAudio_; }
  bool isAccepted() const { return accepted_; }
  bool isOver() const { return over_; }

  // The screen is about to show: the SDK call as the invited side, with the
  // screen as presenter and views. False when it cannot start; the call is
  // then over (the inviter told).
  bool start(rtcsdk::CallPresenter* presenter, rtcsdk::RTCSdkDelegate* views);
  // The invited user's buttons.
  void accept();
  void refuse();
  void hangUp();
  // The screen goes while the call is not over: refused before an
  // acceptance, hung up after it.
  void abandon();
  // The inviter hung up ("AVEnd" from the call's party).
  void remoteEnded();
  // The SDK ended the call (`closedCall:`) with this reason: the inviter
  // hears a refusal before an acceptance and "AVEnd" after it, unless its
  // own stop ended the call ("stopCommunication").
  void sdkClosed(const std::optional<std::string>& reason = std::nullopt);

  // Called once when the call is over and the screen is to leave.
  std::function<void()> onOver;
  // A notice for the user about how the call ended ("Connection lost").
  std::function<void(const std::string& text)> onNotice;

 private:
  void send(const std::string& content);
  void answer(bool accepted);
  void finish();

  Services services_;
  std::string content_, caller_, callerName_;
  bool isAudio_ = false;
  bool answered_ = false;  // the inviter has heard this side's decision
  bool accepted_ = false;
  bool ended_ = false;  // this side's end or the inviter's is under way: the inviter needs no word
  bool over_ = false;
};

}  // namespace screens
