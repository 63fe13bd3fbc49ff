#include "screens/calls/IncomingCallModel.h"

#include "core/CallTexts.h"
#include "core/TextExtensions.h"
#include "data/CallControl.h"
#include "data/ConversationManager.h"
#include "data/MultimediaManager.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"
#include "rtcsdk/RTCSdk.h"

namespace screens {

IncomingCallModel::IncomingCallModel(const data::IncomingCall& call, Services services)
    : services_(std::move(services)),
      content_(call.RTCcontent.value_or("")),
      caller_(call.caller.value_or("")),
      callerName_(call.callerName.value_or("")),
      isAudio_(content_ == data::CallControl::kAudioReq) {}

bool IncomingCallModel::isInvitation(const data::IncomingCall& call) {
  return call.RTCcontent == data::CallControl::kVideoReq || call.RTCcontent == data::CallControl::kAudioReq;
}

bool IncomingCallModel::start(rtcsdk::CallPresenter* presenter, rtcsdk::RTCSdkDelegate* views) {
  if (over_) return false;
  bool started = false;
  if (!services_.address) {
    LOG_WARN("no call server address: the incoming call is refused");
  } else if (services_.sdk.hasCall()) {
    LOG_WARN("another call runs in the SDK: the incoming call is refused");
  } else if (services_.sdk.initWithURL(*services_.address)) {
    rtcsdk::RtcParameter parameters;
    parameters.audioOnly = isAudio_;
    parameters.frameRate = 15;
    parameters.quality = rtcsdk::kQualityHigh;
    // It answers NO whatever happens: whether the call runs is what counts.
    services_.sdk.callBy(services_.ownAccount.value_or(""), caller_, parameters, presenter, views);
    started = services_.sdk.hasCall() && services_.sdk.delegate() == views;
  }
  if (!started) {
    answer(false);
    finish();
  }
  return started;
}

void IncomingCallModel::send(const std::string& content) {
  services_.conversations.sendRTCMessage(data::CallControl::makeMessage(caller_, services_.ownAccount, content));
}

void IncomingCallModel::answer(bool accepted) {
  if (answered_) return;
  answered_ = true;
  send(data::CallControl::answerContent(!isAudio_, accepted, core::uuidString()));
}

void IncomingCallModel::accept() {
  if (over_ || answered_) return;
  answer(true);
  accepted_ = true;
  if (services_.media) services_.media->videoCallingStop();
  services_.sdk.localAccept();
}

void IncomingCallModel::refuse() {
  if (over_ || answered_) return;
  answer(false);
  if (services_.media) services_.media->videoCallingStop();
  services_.sdk.stopCall();
  finish();
}

void IncomingCallModel::hangUp() {
  if (over_) return;
  if (services_.media) services_.media->videoCallingStop();
  answered_ = true;
  ended_ = true;
  send(data::CallControl::endContent(core::uuidString()));
  services_.sdk.stopCall();
  finish();
}

void IncomingCallModel::abandon() {
  if (over_) return;
  if (accepted_) hangUp();
  else refuse();
  finish();
}

void IncomingCallModel::remoteEnded() {
  if (over_) return;
  answered_ = true;  // the inviter is gone: nothing to tell
  ended_ = true;
  services_.sdk.stopCall();
  finish();
}

void IncomingCallModel::sdkClosed(const std::optional<std::string>& reason) {
  if (over_) return;
  // The inviter's stop, through the server: it needs no word, and a late one
  // could end its next call.
  if (reason == rtcsdk::kReasonStopCommunication) answered_ = ended_ = true;
  // Ended with nobody's decision: the inviter would wait or talk on for ever.
  if (accepted_ && !ended_) send(data::CallControl::endContent(core::uuidString()));
  else if (!accepted_) answer(false);
  finish();
  if (reason == rtcsdk::kReasonConnectionLost && onNotice)
    onNotice(platform::localized(core::texts::kCallConnectionLost));
}

void IncomingCallModel::finish() {
  if (over_) return;
  over_ = true;
  if (services_.media) services_.media->videoCallingStop();
  // However it ended, a new invitation may ring again.
  services_.conversations.callEnded();
  if (onOver) onOver();
}

}  // namespace screens
