#include "data/TemporaryGroupKey.h"

namespace data {

std::string TemporaryGroupKey::ofTalkID(std::string_view talkID) {
  std::string key(kMark);
  key += talkID;
  return key;
}

bool TemporaryGroupKey::isKey(std::string_view conversationID) { return conversationID.starts_with(kMark); }

std::string TemporaryGroupKey::talkIDOf(std::string_view conversationID) {
  if (isKey(conversationID)) conversationID.remove_prefix(kMark.size());
  return std::string(conversationID);
}

std::string TemporaryGroupKey::keyOf(std::string_view keyOrTalkID) {
  return isKey(keyOrTalkID) ? std::string(keyOrTalkID) : ofTalkID(keyOrTalkID);
}

}  // namespace data
