#pragma once
#include <string>
#include <string_view>

namespace data {

// A temporary group's conversation is held, in memory and in the store,
// under a key of its own: its talk ID (or, for a group whose messages carry
// none, its members' accounts joined by ";") behind `kMark`. No person's or
// group's conversation can have such a key: a person's chat is keyed by the
// bare account (`directoryKey`), which ends before any "@", and a group's by
// the part of its talk ID after the last "_", which holds no "_"; the mark
// holds both. So a stranger's temporary group named after a person or a
// group, whatever came first, never shares that person's or group's chat.
// The wire knows nothing of the key: messages carry the talk ID as ever.
struct TemporaryGroupKey {
  static constexpr std::string_view kMark = "@temp_";

  // The key of the group of that talk ID.
  static std::string ofTalkID(std::string_view talkID);
  // Whether a conversation ID is a temporary group's key.
  static bool isKey(std::string_view conversationID);
  // The talk ID a key stands for; any other ID as it is.
  static std::string talkIDOf(std::string_view conversationID);
  // A temporary group's key, whether given its key or its talk ID (a chat
  // opened by an ID from before the groups had keys of their own).
  static std::string keyOf(std::string_view keyOrTalkID);
};

}  // namespace data
