#pragma once
#include <cstdint>

#include "data/Message.h"

namespace screens {

// Which row shows a message, and the row states its record decides; the one
// place for these rules, used alike when rows are built and measured.
enum class MessageRowKind { Text, Voice, Attachment, Picture, Html, Mixed, Other };
MessageRowKind messageRowKind(const data::Message& message);

// Outgoing rows stand on the right; any other direction counts as incoming.
bool isOutgoing(const data::Message& message);
// An incoming message of a group or temporary-group conversation (types 1
// and 2) shows the group look: the sender's name over the bubble.
bool hasGroupLook(const data::Message& message, std::int64_t conversationType);
// A mixed row shows the name line for incoming messages of groups (type 1).
bool mixedRowHasName(const data::Message& message, std::int64_t conversationType);
// An incoming picture whose file is not here yet (new, failed or loading).
bool isUnfetchedPicture(const data::Message& message);

// The spinner and the failure mark by the message's status: the spinner
// while sending (and, for pictures and voice clips, while loading), the mark
// once failed.
struct RowBusyState {
  bool spinner = false;
  bool failed = false;
};
RowBusyState rowBusyState(const data::Message& message);

}  // namespace screens
