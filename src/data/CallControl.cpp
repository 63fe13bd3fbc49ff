/*
 * Reads and writes the semicolon-separated contents of call-control messages and wraps a content
 * in an outgoing text message. read splits off the kind and the field after it, and the builders
 * put those fields back together.
 */
#include "data/CallControl.h"

#include "core/TextExtensions.h"
#include "platform/Dates.h"

namespace data {

// Only the first two fields are taken: "AudioRet;1;abc" gives kindText "AudioRet" and value "1",
// while "AVEnd;abc" gives value "abc". A kind text matching no constant keeps Kind::Unknown but
// still keeps its texts.
CallControl CallControl::read(std::string_view content) {
  CallControl c;
  std::size_t first = content.find(';');
  // With no ';', substr(0, npos) takes the whole content as the kind text and value stays absent.
  c.kindText = std::string(content.substr(0, first));
  // Every content of a call carries at least its mark after the kind.
  if (first == std::string_view::npos) return c;
  std::string_view rest = content.substr(first + 1);
  c.value = std::string(rest.substr(0, rest.find(';')));
  if (c.kindText == kAudioReq) c.kind = Kind::AudioRequest;
  else if (c.kindText == kVideoReq) c.kind = Kind::VideoRequest;
  else if (c.kindText == kAudioRet) c.kind = Kind::AudioAnswer;
  else if (c.kindText == kVideoRet) c.kind = Kind::VideoAnswer;
  else if (c.kindText == kAVEnd) c.kind = Kind::End;
  return c;
}

std::string CallControl::requestContent(bool video, const std::string& uuid) {
  return std::string(video ? kVideoReq : kAudioReq) + ";" + uuid;
}

std::string CallControl::answerContent(bool video, bool accepted, const std::string& uuid) {
  // The accepted flag sits between the kind and the UUID, so read returns "1" or "0" as the value
  // of an answer.
  return std::string(video ? kVideoRet : kAudioRet) + (accepted ? ";1;" : ";0;") + uuid;
}

std::string CallControl::endContent(const std::string& uuid) { return std::string(kAVEnd) + ";" + uuid; }

std::shared_ptr<Message> CallControl::makeMessage(const std::string& peer, const OptionalText& ownAccount,
                                                  const std::string& content) {
  auto m = std::make_shared<Message>();
  m->destinationID = peer;
  m->receiver = peer;
  m->msgType = MsgTypeText;
  m->msgSendType = MsgSendTypeAV;
  m->senderName = ownAccount;
  m->dateTime = platform::nowUnix();
  m->messageID = core::uuidString();
  m->content = content;
  return m;
}

}  // namespace data
