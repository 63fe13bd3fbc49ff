/*
 * Turns one chat message into its table row. messageRow picks a builder from the message's row
 * kind, and each builder takes a free row of its class and identifier from the table or makes a
 * new one. Text, voice, file and picture rows first get the common settings from setUpBubbleRow,
 * then add their own content and blocks. After that, updatePartButtons runs, since it depends on
 * the blocks just set. HTML and mixed rows set their own avatar button instead. Kinds with no row
 * of their own become system lines. Blocks capture the message object and the setup's callbacks by
 * value, never the setup itself.
 */
#include "screens/messages/rows/MessageRowFactory.h"

#include "core/TextExtensions.h"
#include "screens/messages/rows/AttachmentMessageCell.h"
#include "screens/messages/rows/BubbleCell.h"
#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/rows/HtmlTableViewCell.h"
#include "screens/messages/rows/ImageMessageCell.h"
#include "screens/messages/labels/MessageArt.h"
#include "screens/messages/rows/MessageRowKinds.h"
#include "screens/messages/rows/MessageRowParts.h"
#include "screens/messages/rows/MixPieces.h"
#include "screens/messages/rows/SoundMessageCell.h"
#include "screens/messages/rows/TextMessageCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>

namespace screens {

namespace {

const QString kTextID = QStringLiteral("TextMessageCellID");
const QString kSoundID = QStringLiteral("SoundMessageCellID");
const QString kAttachmentID = QStringLiteral("AttachmentMessageCellID");
const QString kImageID = QStringLiteral("ImageMessageCellID");
const QString kHtmlID = QStringLiteral("htmlCell");
const QString kDateID = QStringLiteral("MessageDateCellID");
const QString kTypeInfoID = QStringLiteral("MessageTypeInfoCellID");
const QString kSystemID = QStringLiteral("MessageSystemCellID");

// An absent text becomes an empty string.
QString text(const data::OptionalText& t) { return QString::fromStdString(t.value_or("")); }
// A received name as a name line or a file row shows it.
QString nameLine(const data::OptionalText& t) { return t ? shownNameOf(*t) : QString(); }

// A free row of the identifier and class, or a new one.
template <typename Row>
Row* reuseOrMake(ui::TableView* table, const QString& identifier, bool* made = nullptr) {
  // With no table, or no free row of this class for the identifier, a new row is made and *made is
  // set to true.
  if (table) {
    if (auto* row = qobject_cast<Row*>(table->dequeueReusableCellWithIdentifier(identifier))) {
      if (made) *made = false;
      return row;
    }
  }
  if (made) *made = true;
  return new Row(identifier);
}

ui::Image avatarOf(const data::Message& m, const MessageRowSetup& setup) {
  return setup.avatarFor ? setup.avatarFor(m) : ui::Image();
}

// What every bubble row takes from its message: object, side, avatar, its
// tap, the failure mark and its resend tap.
void setUpBubbleRow(MessageCell& row, const MessageObject& message, const MessageRowSetup& setup) {
  const data::Message& m = *message;
  const bool outgoing = isOutgoing(m);
  row.setObject(message);
  row.setIsLeftDirection(!outgoing);
  row.avatarImageView()->setImage(avatarOf(m, setup));
  // Outgoing rows get an empty block, so their avatar does nothing.
  row.avatarPressedBlock = outgoing ? MessageCellActionBlock() : setup.avatarTap;
  const bool failed = rowBusyState(m).failed;
  row.setIsStatueFail(failed);
  // Only a failed outgoing message gets the resend tap; picture rows may replace this block for
  // incoming failures.
  row.errorPressedBlock = failed && outgoing ? setup.resendTap : MessageCellActionBlock();
  // Rows are reused, so the flag and the name line are reset here; otherwise they would carry over
  // from the previous message.
  row.errorPressDownloadsAgain = false;
  row.displayLabel()->setText({});
}

// What makes a message's whole text as `wholeText` makes it of the message:
// the message is held, and read only when the text is made.
WholeTextMaker wholeTextMaker(const MessageObject& message, QString (*wholeText)(const data::Message&)) {
  // The message object is held and the text is built only when the maker is called, so nothing is
  // built for taps that never happen.
  return [message, wholeText] { return wholeText(*message); };
}

// The tap of a row whose text is cut short: what makes the whole text, as
// `wholeText` makes it of the message.
MessageCellActionBlock wholeTextTap(const MessageRowSetup& setup, QString (*wholeText)(const data::Message&)) {
  // Without a whole-text tap in the setup, the block is empty and the tap does nothing.
  if (!setup.wholeTextTap) return {};
  return [tap = setup.wholeTextTap, wholeText](const MessageObject& message) {
    if (message) tap(message, wholeTextMaker(message, wholeText));
  };
}

bool groupConversation(const MessageRowSetup& setup) {
  // Types 1 and 2 are both group chats; 0 and any other value count as single chats.
  return setup.conversationType == 1 || setup.conversationType == 2;
}

TextMessageCell* textRow(ui::TableView* table, const MessageObject& message, const MessageRowSetup& setup) {
  bool made = false;
  auto* row = reuseOrMake<TextMessageCell>(table, kTextID, &made);
  // Only new rows get the delegate; a reused row keeps the one it was given when made.
  if (made) row->setDelegate(setup.delegate);
  // Clears the previous message's text and resets the label frame to a width of 180 and a height
  // of 0 before the new text is set.
  if (!row->messageContant().isEmpty()) {
    row->setMessageContant({});
    row->setMessageLableFrame(QRect(0, 0, 180, 0));
  }
  const TextPart part = bubbleTextPartOf(message->content);
  setUpBubbleRow(*row, message, setup);
  const bool groupLook = hasGroupLook(*message, setup.conversationType);
  row->setIsGroupMessage(groupLook);
  if (groupLook) row->displayLabel()->setText(nameLine(message->senderName));
  row->setIsLoading(rowBusyState(*message).spinner);
  row->setMessageContant(part.text);
  row->setTextGoesOn(part.cut);
  row->messageLabel()->setLinkDelegate(setup.linkDelegate);
  // This runs after setUpBubbleRow, so it removes the avatar tap that call may have set.
  if (!setup.textRowsTakeAvatarTap) row->avatarPressedBlock = {};
  // A cut text's tap opens the whole text instead of the usual bubble tap.
  row->bubbleTapBlock = part.cut ? wholeTextTap(setup, [](const data::Message& m) { return bubbleTextOf(m.content); })
                                 : setup.bubbleTap;
  return row;
}

ImageMessageCell* imageRow(ui::TableView* table, const MessageObject& message, const MessageRowSetup& setup) {
  bool made = false;
  auto* row = reuseOrMake<ImageMessageCell>(table, kImageID, &made);
  if (made) row->setDelegate(setup.delegate);
  setUpBubbleRow(*row, message, setup);
  const data::Message& m = *message;
  if (groupConversation(setup)) row->displayLabel()->setText(nameLine(m.senderName));
  row->setIsGroupMessage(groupConversation(setup));
  row->setIsLoadingMode(rowBusyState(m).spinner);
  const ui::Image placeholder = messageImage(QStringLiteral("UndownloadImage"));
  // A picture counts as sent from here only when it is outgoing and not from another device.
  const bool fromHere = isOutgoing(m) && !m.isMoreDevieceMsg;
  // A picture fetched from elsewhere whose download failed: its mark asks
  // for it again, as a tap on the picture does.
  if (!fromHere && row->isStatueFail()) {
    row->errorPressedBlock = setup.bubbleTap;
    row->errorPressDownloadsAgain = true;
  }
  // A picture from elsewhere that is not fetched yet shows the placeholder at a fixed size.
  if (!fromHere && isUnfetchedPicture(m)) {
    row->setMessageImage(placeholder, rowgeometry::kPlaceholderPictureSize);
  } else {
    const std::string name = MessageRowMedia::storedName(m);
    const ui::Image thumb = setup.media.thumbnailOf(m);
    // With no thumbnail, the placeholder is shown, but the size still comes from the stored name's
    // thumbnail size.
    row->setMessageImage(thumb.isNull() ? placeholder : thumb, setup.media.thumbSizeOf(name));
  }
  row->bubbleTapBlock = setup.bubbleTap;
  return row;
}

SoundMessageCell* voiceRow(ui::TableView* table, const MessageObject& message, const MessageRowSetup& setup) {
  // Voice rows are never given the delegate.
  auto* row = reuseOrMake<SoundMessageCell>(table, kSoundID);
  setUpBubbleRow(*row, message, setup);
  const data::Message& m = *message;
  row->setIsGroupMessage(groupConversation(setup));
  if (groupConversation(setup)) row->displayLabel()->setText(nameLine(m.senderName));
  // An incoming clip not fetched yet shows its spinner: the screen starts
  // its download.
  const bool spinner = rowBusyState(m).spinner || (!isOutgoing(m) && m.status == data::MsgStatusNew);
  row->setIsLoading(spinner);
  row->setDuration(setup.media.durationOf(m));
  // The block outlives reuse and deletion checks, so the row is held weakly and a tap on a deleted
  // row returns early.
  QPointer<SoundMessageCell> weakRow(row);
  auto tap = setup.voiceTap;
  // A failed outgoing clip offers its resend through the failure mark; a
  // received clip whose download failed is fetched again by a tap.
  const bool retries = !isOutgoing(m);
  row->bubbleTapBlock = [weakRow, tap, retries](const MessageObject& object) {
    // The checks run at tap time. A loading row and a failed outgoing row ignore the tap, but a
    // failed incoming row passes it on.
    if (!weakRow || !tap || weakRow->isLoading() || (weakRow->isStatueFail() && !retries)) return;
    tap(object, *weakRow);
  };
  return row;
}

AttachmentMessageCell* attachmentRow(ui::TableView* table, const MessageObject& message,
                                     const MessageRowSetup& setup) {
  bool made = false;
  auto* row = reuseOrMake<AttachmentMessageCell>(table, kAttachmentID, &made);
  if (made) row->setDelegate(setup.delegate);
  setUpBubbleRow(*row, message, setup);
  const data::Message& m = *message;
  row->setIsGroupMessage(groupConversation(setup));
  if (groupConversation(setup)) row->displayLabel()->setText(nameLine(m.senderName));
  row->setIsLoading(rowBusyState(m).spinner);
  const std::string_view stored = viewOf(m.attachmentName);
  const bool folder = m.msgType == data::MsgTypeFolder;
  // A file's name is the part after its ID and "_" (as convertToFileName
  // makes it, without copying the whole); its shown part keeps its type.
  const std::size_t underscore = stored.find('_');
  row->setFilename(shownNameOf(folder || underscore == std::string_view::npos ? stored : stored.substr(underscore + 1)));
  row->setIsFolder(folder);
  // A missing size is passed on as an empty text.
  row->setFilesize(QString::fromStdString(core::convertToFileSize(m.attachmentSize.value_or(""))));
  row->setFiletype(text(m.attachmentType));
  row->bubbleTapBlock = setup.bubbleTap;
  return row;
}

HtmlTableViewCell* htmlRow(ui::TableView* table, const MessageObject& message, const MessageRowSetup& setup) {
  auto* row = reuseOrMake<HtmlTableViewCell>(table, kHtmlID);
  // HTML rows skip setUpBubbleRow, so the failure mark, the name line and the other blocks are not
  // reset here.
  row->loadString(htmlShownOf(message->content));
  row->setObject(message);
  const bool outgoing = isOutgoing(*message);
  row->setIsLeftDirection(!outgoing);
  row->avatarImageView()->setImage(avatarOf(*message, setup));
  row->avatarPressedBlock = outgoing ? MessageCellActionBlock() : setup.avatarTap;
  // messageRow returns before updatePartButtons for this kind, so the avatar button is set here.
  setAvatarButton(row->avatarImageView(), static_cast<bool>(row->avatarPressedBlock), message);
  auto tap = setup.htmlTap;
  row->webBlock = [tap, message] {
    if (tap) tap(message);
  };
  return row;
}

MixTableViewCell* mixRow(const MessageObject& message, const MessageRowSetup& setup) {
  // No reuse identifier: the table drops the row when it scrolls away.
  auto* row = new MixTableViewCell(QString());
  // The name needs both the setup flag and mixedRowHasName for this conversation type.
  const bool named = setup.mixedRowsShowName && mixedRowHasName(*message, setup.conversationType);
  row->setIsGroupMessage(named);
  row->cellAddImageView(mixDisplayPieces(*message, setup.media), setup.width, setup.mixTextSizes);
  row->setObject(message);
  const bool outgoing = isOutgoing(*message);
  row->setIsLeftDirection(!outgoing);
  row->avatarImageView()->setImage(avatarOf(*message, setup));
  row->avatarPressedBlock = outgoing ? MessageCellActionBlock() : setup.avatarTap;
  setAvatarButton(row->avatarImageView(), static_cast<bool>(row->avatarPressedBlock), message);
  // The name line is set only when the row has one.
  if (row->displayLabel()) row->displayLabel()->setText(named ? nameLine(message->senderName) : QString());
  auto picturesTap = setup.mixPicturesTap;
  row->bubbleTapBlock = [picturesTap, message](const std::vector<ui::Image>& pictures) {
    if (picturesTap) picturesTap(message, pictures);
  };
  auto fileTap = setup.mixFileTap;
  row->fileTapBlock = [fileTap, message](const QString& index) {
    // The piece index arrives as text; a non-numeric text gives 0 through QString::toInt.
    if (fileTap) fileTap(message, index.toInt());
  };
  // Without a setup tap, wholeTextTapBlock stays unset.
  if (auto textTap = setup.wholeTextTap) {
    row->wholeTextTapBlock = [textTap, message] { textTap(message, wholeTextMaker(message, mixWholeText)); };
  }
  return row;
}

BubbleCell* infoRow(ui::TableView* table, const QString& identifier, rowgeometry::BubbleKind kind,
                    const QString& text) {
  auto* row = reuseOrMake<BubbleCell>(table, identifier);
  row->setBubbleType(kind);
  row->setupTxtLabelText(text);
  return row;
}

}  // namespace

QString messageRowReuseIdentifier(const data::Message& message) {
  // Mixed rows get an empty identifier because they are never reused; Other kinds and any
  // unmatched value share the system identifier.
  switch (messageRowKind(message)) {
    case MessageRowKind::Text: return kTextID;
    case MessageRowKind::Voice: return kSoundID;
    case MessageRowKind::Attachment: return kAttachmentID;
    case MessageRowKind::Picture: return kImageID;
    case MessageRowKind::Html: return kHtmlID;
    case MessageRowKind::Mixed: return {};
    case MessageRowKind::Other: return kSystemID;
  }
  return kSystemID;
}

ui::TableViewCell* messageRow(ui::TableView* table, const MessageObject& message, const MessageRowSetup& setup) {
  // A null message gives an empty system row.
  if (!message) return systemRow(table, {});
  MessageCell* bubbleRow = nullptr;
  switch (messageRowKind(*message)) {
    case MessageRowKind::Text: bubbleRow = textRow(table, message, setup); break;
    case MessageRowKind::Voice: bubbleRow = voiceRow(table, message, setup); break;
    case MessageRowKind::Attachment: bubbleRow = attachmentRow(table, message, setup); break;
    case MessageRowKind::Picture: bubbleRow = imageRow(table, message, setup); break;
    case MessageRowKind::Html: return htmlRow(table, message, setup);
    case MessageRowKind::Mixed: return mixRow(message, setup);
    case MessageRowKind::Other: break;
  }
  if (!bubbleRow) {
    // Kinds without a row of their own show their text as a system line.
    auto* row = reuseOrMake<BubbleCell>(table, kSystemID);
    row->setBubbleType(rowgeometry::BubbleKind::System);
    // The text is cut to the system text limits. The whole-text block is added only when the text
    // was cut and the setup has a tap for it.
    row->setupTxtLabelPart(textPartOf(viewOf(message->content), kSystemTextLimits));
    if (row->textGoesOn() && setup.wholeTextTap) {
      row->wholeTextBlock = [tap = setup.wholeTextTap, message] {
        tap(message, wholeTextMaker(message, [](const data::Message& m) { return text(m.content); }));
      };
    }
    return row;
  }
  // This must come after the builders have set the avatar and mark blocks, because it reads them.
  bubbleRow->updatePartButtons();
  return bubbleRow;
}

// Date, type-info and system rows each reuse only rows with their own identifier, and the kind
// sets the bubble's look.
BubbleCell* dateRow(ui::TableView* table, const QString& dateText) {
  return infoRow(table, kDateID, rowgeometry::BubbleKind::Date, dateText);
}

BubbleCell* typeInfoRow(ui::TableView* table, const QString& text) {
  return infoRow(table, kTypeInfoID, rowgeometry::BubbleKind::TypeInfo, text);
}

BubbleCell* systemRow(ui::TableView* table, const QString& text) {
  return infoRow(table, kSystemID, rowgeometry::BubbleKind::System, text);
}

}  // namespace screens
