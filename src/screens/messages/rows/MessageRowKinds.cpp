/*
 * Derives from a message record which row kind shows it and which states that row takes. Each rule
 * reads only the record's type, direction and status and the conversation type, so row builders
 * and height measures get the same answers.
 */
#include "screens/messages/rows/MessageRowKinds.h"

namespace screens {

MessageRowKind messageRowKind(const data::Message& message) {
  switch (message.msgType) {
    case data::MsgTypeText: return MessageRowKind::Text;
    case data::MsgTypeSound: return MessageRowKind::Voice;
    case data::MsgTypeFile:
    // Files and folders share one row kind.
    case data::MsgTypeFolder: return MessageRowKind::Attachment;
    case data::MsgTypeImage: return MessageRowKind::Picture;
    case data::MsgTypeHtml: return MessageRowKind::Html;
    case data::MsgTypeMixed: return MessageRowKind::Mixed;
    // Any other type, known or not, falls to Other.
    default: return MessageRowKind::Other;
  }
}

bool isOutgoing(const data::Message& message) { return message.direction == data::MsgDirectionOut; }

bool hasGroupLook(const data::Message& message, std::int64_t conversationType) {
  return !isOutgoing(message) && (conversationType == 1 || conversationType == 2);
}

bool mixedRowHasName(const data::Message& message, std::int64_t conversationType) {
  return !isOutgoing(message) && conversationType == 1;
}

bool isUnfetchedPicture(const data::Message& message) {
  // Outgoing pictures never count as unfetched, whatever their status.
  return !isOutgoing(message) && (message.status == data::MsgStatusNew || message.status == data::MsgStatusFailed ||
                                  message.status == data::MsgStatusLoading);
}

RowBusyState rowBusyState(const data::Message& message) {
  RowBusyState state;
  state.failed = message.status == data::MsgStatusFailed;
  const MessageRowKind kind = messageRowKind(message);
  const bool loadingCounts = kind == MessageRowKind::Picture || kind == MessageRowKind::Voice;
  // Status holds a single value, so a failed row never shows the spinner as well.
  state.spinner = message.status == data::MsgStatusSending || (loadingCounts && message.status == data::MsgStatusLoading);
  return state;
}

}  // namespace screens
