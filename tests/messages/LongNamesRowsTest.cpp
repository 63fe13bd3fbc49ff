// A name a colleague or a server sends may be as long as its header line or
// its body: every row gives its labels the name's bounded part (the group
// name line, a file or folder row's name, a mixed row's file pieces, the
// avatar's name for assistive technology), a file keeps its type's icon,
// and the row is measured and drawn as quickly as one of a short name.
#include <QImage>
#include <memory>
#include <string>

#include "core/ShownText.h"
#include "screens/messages/rows/AttachmentMessageCell.h"
#include "screens/messages/rows/MessageCell.h"
#include "screens/messages/rows/MessageRowFactory.h"
#include "screens/messages/rows/MessageRowHeights.h"
#include "screens/messages/rows/MessageRowParts.h"
#include "screens/messages/rows/MessageRowTexts.h"
#include "screens/messages/rows/MixPieces.h"
#include "screens/messages/rows/MixFileItemView.h"
#include "screens/messages/rows/MixTableViewCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/UiTestSupport.h"

namespace screens {
namespace {

constexpr std::size_t kMebibyte = 1u << 20;
const QChar kEllipsis(0x2026);

std::shared_ptr<data::Message> received(std::uint64_t type, const std::string& senderName) {
  auto m = std::make_shared<data::Message>();
  m->messageID = "NAMES-" + std::to_string(type);
  m->msgType = type;
  m->direction = data::MsgDirectionIn;
  m->status = data::MsgStatusDone;
  m->sendID = "zhangwei";
  m->senderName = senderName;
  return m;
}

class LongNamesRowsTest : public uitest::UiTest {
 protected:
  ui::TableViewCell* show(const std::shared_ptr<data::Message>& message) {
    MessageRowHeights heights;
    const double height = heights.heightForMessage(*message, setup.conversationType, 320);
    EXPECT_LT(height, 400) << "a row's height, not the name's";
    ui::TableViewCell* row = messageRow(nullptr, message, setup);
    row->setParent(window.get());
    row->setFrame(QRect(0, 0, 320, static_cast<int>(height)));
    row->show();
    row->layoutIfNeeded();
    QImage screen(320, 568, QImage::Format_ARGB32_Premultiplied);
    row->render(&screen);
    return row;
  }
  static void expectShownPart(const QString& shown, char repeated, const QString& ending = {}) {
    EXPECT_LE(shown.size(), static_cast<qsizetype>(core::kShownNameUnits));
    EXPECT_TRUE(shown.startsWith(QString(40, QChar::fromLatin1(repeated)))) << "its beginning";
    EXPECT_TRUE(shown.contains(kEllipsis)) << "marked as cut";
    if (!ending.isEmpty()) {
      EXPECT_TRUE(shown.endsWith(ending)) << "its end";
    }
  }

  MessageRowSetup setup;
};

TEST_F(LongNamesRowsTest, ASendersNameOfAMebibyteShowsItsPartOnEveryGroupRow) {
  const std::string sender(kMebibyte, 's');
  setup.conversationType = 1;
  setup.avatarTap = [](const MessageObject&) {};
  struct Case {
    const char* what;
    std::uint64_t type;
  };
  for (const Case& c : {Case{"text", data::MsgTypeText}, Case{"picture", data::MsgTypeImage},
                        Case{"voice", data::MsgTypeSound}, Case{"file", data::MsgTypeFile},
                        Case{"mixed", data::MsgTypeMixed}}) {
    SCOPED_TRACE(c.what);
    auto message = received(c.type, sender);
    message->content = "Lunch?";
    message->attachmentName = "F00D_plan.pdf";
    message->attachmentSize = "2048";
    data::MixModel text;
    text.fileType = std::string(kMixTextPiece);
    text.fileInfo = "Here is the plan";
    message->mixArray = {text};
    ui::TableViewCell* row = show(message);
    ui::Label* nameLine = nullptr;
    ui::ImageView* avatar = nullptr;
    if (auto* cell = qobject_cast<MessageCell*>(row)) {
      nameLine = cell->displayLabel();
    } else if (auto* mixed = qobject_cast<MixTableViewCell*>(row)) {
      nameLine = mixed->displayLabel();
      avatar = mixed->avatarImageView();
    }
    ASSERT_NE(nameLine, nullptr);
    expectShownPart(nameLine->text(), 's');
    if (avatar) {
      expectShownPart(avatar->accessibleName(), 's');
    }
    delete row;
  }
}

TEST_F(LongNamesRowsTest, AFileNameOfAMebibyteShowsItsPartAndItsTypesIcon) {
  const std::string name = std::string(kMebibyte, 'f') + ".pdf";
  // The file row: the name after its ID.
  auto file = received(data::MsgTypeFile, "Zhang Wei");
  file->attachmentName = "F00D_" + name;
  file->attachmentSize = "2048";
  auto* fileRow = qobject_cast<AttachmentMessageCell*>(show(file));
  ASSERT_NE(fileRow, nullptr);
  expectShownPart(fileRow->filename(), 'f', ".pdf");
  expectShownPart(fileRow->fileParts().name->text(), 'f', ".pdf");
  ASSERT_EQ(rowtexts::fileIconName("plan.pdf", false), "file_pdf");
  EXPECT_EQ(rowtexts::fileIconName(fileRow->filename(), false), "file_pdf") << "the icon of the whole name's type";
  delete fileRow;

  // A folder row: the name as it is.
  auto folder = received(data::MsgTypeFolder, "Zhang Wei");
  folder->attachmentName = std::string(kMebibyte, 'd');
  auto* folderRow = qobject_cast<AttachmentMessageCell*>(show(folder));
  ASSERT_NE(folderRow, nullptr);
  expectShownPart(folderRow->filename(), 'd');
  delete folderRow;

  // A mixed row's file piece: its label, its name for assistive technology and its icon.
  auto mixed = received(data::MsgTypeMixed, "Zhang Wei");
  data::MixModel piece;
  piece.fileType = "1";
  piece.type = "1";
  piece.name = name;
  piece.size = "2048";
  piece.fileInfo = name + ";G1";
  mixed->mixArray = {piece};
  auto* mixedRow = qobject_cast<MixTableViewCell*>(show(mixed));
  ASSERT_NE(mixedRow, nullptr);
  ASSERT_EQ(mixedRow->pieceViews().size(), 1u);
  QWidget* item = mixedRow->pieceViews().front();
  expectShownPart(item->accessibleName(), 'f', ".pdf");
  auto* fileItem = qobject_cast<MixFileItemView*>(item);
  ASSERT_NE(fileItem, nullptr);
  expectShownPart(fileItem->nameText(), 'f', ".pdf");
  EXPECT_EQ(rowtexts::mixFileIconName(mixDisplayPieces(*mixed, setup.media).front().file), "file_pdf");
  delete mixedRow;
}

}  // namespace
}  // namespace screens
