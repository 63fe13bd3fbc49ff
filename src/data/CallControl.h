#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/Message.h"

namespace data {

// The call-control contents carried by messages of send type 10086: the kind,
// ";", for an answer "1" (accepted) or "0" (refused) and ";", then a new UUID
// text that nothing reads. A content without ";" is none of them.
struct CallControl {
  enum class Kind { AudioRequest, VideoRequest, AudioAnswer, VideoAnswer, End, Unknown };

  static constexpr const char* kAudioReq = "AudioReq";
  static constexpr const char* kVideoReq = "VideoReq";
  static constexpr const char* kAudioRet = "AudioRet";
  static constexpr const char* kVideoRet = "VideoRet";
  static constexpr const char* kAVEnd = "AVEnd";

  Kind kind = Kind::Unknown;
  std::string kindText;              // field 0
  std::optional<std::string> value;  // field 1, when there is one

  static CallControl read(std::string_view content);

  bool isRequest() const { return kind == Kind::AudioRequest || kind == Kind::VideoRequest; }
  bool isAnswer() const { return kind == Kind::AudioAnswer || kind == Kind::VideoAnswer; }

  // "AudioReq;<uuid>" / "VideoReq;<uuid>".
  static std::string requestContent(bool video, const std::string& uuid);
  // "AudioRet;1;<uuid>" (accepted) / "AudioRet;0;<uuid>" (refused), and the video ones.
  static std::string answerContent(bool video, bool accepted, const std::string& uuid);
  // "AVEnd;<uuid>".
  static std::string endContent(const std::string& uuid);

  // The message that carries `content` to `peer`: a text of send type 10086
  // from the own account, with a new message ID, sent now.
  static std::shared_ptr<Message> makeMessage(const std::string& peer, const OptionalText& ownAccount,
                                              const std::string& content);
};

}  // namespace data
