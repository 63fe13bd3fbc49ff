#include "data/CallControl.h"

namespace data {

CallControl CallControl::read(std::string_view content) {
  CallControl c;
  std::size_t first = content.find(';');
  c.kindText = std::string(content.substr(0, first));
  if (first != std::string_view::npos) {
    std::string_view rest = content.substr(first + 1);
    c.value = std::string(rest.substr(0, rest.find(';')));
  }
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
  return std::string(video ? kVideoRet : kAudioRet) + (accepted ? ";1;" : ";0;") + uuid;
}

std::string CallControl::endContent(const std::string& uuid) { return std::string(kAVEnd) + ";" + uuid; }

}  // namespace data
