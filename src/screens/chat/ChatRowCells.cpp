/*
 * Builds the chat's message rows as widgets and connects their taps. chatRowSetup fills a
 * MessageRowSetup from the model's services and points its menu and link delegates at a
 * ChatRowTaps, which passes Copy and link taps on to the model. installRowActionTaps then adds
 * closures that send picture, voice, file, HTML, text and mixed-piece taps to ChatRowActions.
 * makeChatRowCell and chatRowHeight choose by the ChatRow variant: a date row or a message row.
 * The closures hold the model, the taps and the actions by reference, so these must outlive the
 * setup.
 */
#include "screens/chat/ChatRowCells.h"

#include "data/AppPrefsManager.h"
#include "data/MyUserManager.h"
#include "screens/chat/ChatDetailModel.h"
#include "screens/chat/ChatRowActions.h"
#include "screens/looks/OwnAccount.h"
#include "screens/messages/rows/MessageRowKinds.h"
#include "screens/messages/rows/BubbleCell.h"
#include "screens/messages/rows/MessageRowGeometry.h"
#include "ui/TableViewCell.h"

namespace screens {

void ChatRowTaps::copyItemMessage(const MessageObject& object) {
  // An empty MessageObject copies nothing.
  if (object) model_.copyItemMessage(*object);
}

void ChatRowTaps::faceLabelDidSelectLink(FaceLabel&, const QString& link, LinkType type) {
  // "@" names and "#" topics open nothing in a chat.
  if (type != LinkType::URL && type != LinkType::Email && type != LinkType::PhoneNumber) return;
  model_.linkTapped(link.toStdString(), static_cast<int>(type));
}

MessageRowSetup chatRowSetup(ChatDetailModel& model, ChatRowTaps& taps) {
  const ChatServices& services = model.services();
  MessageRowSetup setup;
  setup.conversationType = model.destination().conversationType;
  if (services.media) setup.media = services.media->rowMedia();
  if (auto avatarPicture = services.avatarPicture) {
    // An outgoing message shows the own account's avatar, an incoming one its sender's; no account
    // or a null picture gives an empty ui::Image.
    setup.avatarFor = [avatarPicture](const data::Message& message) {
      const std::string account =
          message.direction == data::MsgDirectionOut ? ownAccount() : message.sendID.value_or("");
      const QImage picture = account.empty() ? QImage() : avatarPicture(account);
      return picture.isNull() ? ui::Image() : ui::Image(picture);
    };
  }
  setup.delegate = &taps;
  setup.linkDelegate = &taps;
  // The model is held by reference: the setup must not outlive it.
  setup.resendTap = [&model](const MessageObject& message) { model.offerResend(message); };
  return setup;
}

void installRowActionTaps(MessageRowSetup& setup, ChatRowActions& actions,
                          std::function<std::vector<MessageObject>()> shown, std::function<bool()> online) {
  // Text, picture and file rows share the bubble tap: each kind acts on its own.
  setup.bubbleTap = [&actions, shown, online](const MessageObject& message) {
    if (!message) return;
    switch (messageRowKind(*message)) {
      case MessageRowKind::Picture: actions.tapImage(message, shown(), online()); break;
      case MessageRowKind::Attachment: actions.tapAttachment(message); break;
      // Text and other kinds do nothing on a bubble tap; their taps come through the other
      // closures.
      default: break;
    }
  };
  setup.voiceTap = [&actions](const MessageObject& message, SoundMessageCell&) { actions.tapSound(message); };
  setup.avatarTap = [&actions](const MessageObject& message) {
    // A missing sender ID or name is passed on as an empty string.
    if (message) actions.avatarClick(message->sendID.value_or(""), message->senderName.value_or(""));
  };
  setup.htmlTap = [&actions](const MessageObject& message) { actions.tapHtml(message); };
  setup.wholeTextTap = [&actions](const MessageObject&, WholeTextMaker text) { actions.tapWholeText(std::move(text)); };
  setup.mixPicturesTap = [&actions](const MessageObject& message, const std::vector<ui::Image>& pictures) {
    actions.amplifyImage(message, pictures);
  };
  setup.mixFileTap = [&actions](const MessageObject& message, int pieceIndex) {
    actions.tapMixPiece(message, pieceIndex);
  };
}

ui::TableViewCell* makeChatRowCell(ui::TableView& table, const ChatRow& row, const MessageRowSetup& setup) {
  if (const auto* date = std::get_if<ChatDateRow>(&row))
    return dateRow(&table, QString::fromStdString(data::AppPrefsManager::messageStringFromDate(date->date).value_or("")));
  return messageRow(&table, std::get<std::shared_ptr<data::Message>>(row), setup);
}

double chatRowHeight(const ChatRow& row, const MessageRowSetup& setup, MessageRowHeights& heights) {
  if (std::holds_alternative<ChatDateRow>(row)) return MessageRowHeights::heightForDateRow();
  const auto& message = std::get<std::shared_ptr<data::Message>>(row);
  // A null message still takes a row's place, with the fixed height for other rows.
  if (!message) return rowgeometry::kOtherRowHeight;
  return heights.heightForMessage(*message, setup.conversationType, setup.width);
}

}  // namespace screens
