// The conversation list's rows: the summary's shortening and the 60-point layout.
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "core/DateExtensions.h"
#include "core/ShownText.h"
#include "data/Conversation.h"
#include "data/Message.h"
#include "platform/LocalizedStrings.h"
#include "screens/conversations/ChatHistoryCell.h"
#include "screens/conversations/ConversationListModel.h"
#include "screens/messages/labels/FaceLabel.h"
#include "ui/ImageView.h"
#include "support/TempDir.h"
#include "ui/Label.h"

namespace {

using screens::ChatHistoryCell;

TEST(ChatHistoryCell, SummaryShorteningTable) {
  const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // one emoji: two UTF-16 units
  struct Case {
    const char* name;
    QString text;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"16 letters: 12 and ...", "abcdefghijklmnop", "abcdefghijkl..."},
      {"13 letters are cut", "abcdefghijklm", "abcdefghijkl..."},
      {"12 letters stay", "abcdefghijkl", "abcdefghijkl"},
      {"six faces: five and ]...", "[a][b][c][d][e][f]", "[a][b][c][d][e]..."},
      {"three faces stay", "[a][b][c]", "[a][b][c]"},
      {"25 units, four brackets: cut to 20", "[ab]c[de]f[gh]ij[kl]mnopq", "[ab]c[de]f[gh]ij[kl]"},
      {"empty pieces at the start join without a separator", "]]a]b]c]d", "a]b]c]..."},
      {"five empty pieces first build nothing", "]]]]]x", "]..."},
      {"a long fifth piece is cut with the rest", "[a][b][c][d]" + QString(30, 'e') + "]x", "[a][b][c][d]" + QString(8, 'e')},
      {"the 12-unit cut keeps a pair whole", QString(11, 'a') + face + "bcd", QString(11, 'a') + "..."},
      {"the 20-unit cut keeps a pair whole", "[a]bcdefghij]klmnopq" + face + "rs", "[a]bcdefghij]klmnopq"},
      {"a pair before the cut stays", QString(10, 'a') + face + "bcd", QString(10, 'a') + face + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChatHistoryCell::shortenedSummary(c.text), c.expected);
  }
  EXPECT_EQ(ChatHistoryCell::shortenedSummary("abcdefghijklmnop").size(), 15);
  EXPECT_EQ(ChatHistoryCell::shortenedSummary("[a][b][c][d][e][f]").size(), 18);
}

// A last message of 8 MiB is summarised from its shown beginning: the row is
// given a few thousand characters at most (what the list converts), and
// shows what the whole text's first pieces show.
TEST(ChatHistoryCell, AHugeLastMessageIsSummarisedFromItsShownBeginning) {
  constexpr std::size_t kEightMiB = 8u << 20;
  const auto repeated = [](std::string_view piece) {
    std::string text;
    while (text.size() + piece.size() <= kEightMiB) text.append(piece);
    return text;
  };
  const QString smile = QString::fromUtf8("[\xE5\xBE\xAE\xE7\xAC\x91]");  // what "/:wx" stands for
  struct Case {
    const char* what;
    std::string text;
    QString shown;
  };
  const Case cases[] = {
      {"8 MiB of \"]\"", std::string(kEightMiB, ']'), "]..."},
      {"8 MiB of face codes", repeated("/:wx"), smile + smile + smile + smile + smile},
      {"8 MiB of one letter", std::string(kEightMiB, 'a'), QString(12, 'a') + "..."},
      {"a letter and 4 Mi marks", "e" + repeated("\xCC\x81").substr(0, kEightMiB - 2),
       "e" + QString(11, QChar(0x0301)) + "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data::Conversation group;
    group.conversationID = "77";
    group.conversationType = 1;
    auto last = std::make_shared<data::Message>();
    last->msgType = data::MsgTypeText;
    last->content = c.text;
    group.messages.push_back(last);
    const QString summary = screens::ConversationListModel::summaryOf(group, nullptr);
    EXPECT_LE(summary.size(), static_cast<qsizetype>(core::kShownTextUnits)) << "converted from the shown part";
    EXPECT_FALSE(summary.isEmpty());
    EXPECT_EQ(ChatHistoryCell::shortenedSummary(summary), c.shown);
  }
}

// The presence word in front of a single chat's summary is neither cut nor
// counted: the English "Off · " has no bracket to end a piece, as the
// Chinese word has, and would otherwise leave six letters of the message.
TEST(ChatHistoryCell, ThePresenceWordIsNotCountedByTheShortening) {
  struct Case {
    QString text, presence, expected;
  };
  const std::vector<Case> cases = {
      {"Off · Thanks!", "Off · ", "Off · Thanks!"},
      {"On · abcdefghijklmnop", "On · ", "On · abcdefghijkl..."},
      {"Off · [a][b][c][d][e][f]", "Off · ", "Off · [a][b][c][d][e]..."},
      {"Off · ", "Off · ", "Off · "},
      // Without a presence word (a group) the whole text counts, as before.
      {"Off · Thanks!", "", "Off · Thanks..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    ChatHistoryCell cell(ui::CellStyle::Subtitle, ChatHistoryCell::kReuseIdentifier);
    cell.setFrame(QRect(0, 0, 320, 60));
    cell.setMessageContant(c.text, c.presence);
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.messageLabel()->text(), c.expected);
    // Laid out again, the summary stays as it is.
    cell.setNeedsLayout();
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.messageLabel()->text(), c.expected);
  }
}

TEST(ChatHistoryCell, SixtyPointRowLayout) {
  ChatHistoryCell cell(ui::CellStyle::Subtitle, ChatHistoryCell::kReuseIdentifier);
  cell.setFrame(QRect(0, 0, 320, 60));
  cell.setMessageContant("[a][b][c][d][e][f]");
  screens::showUnreadCount(cell.unReadImageV(), cell.textLable(), 3);
  cell.layoutIfNeeded();
  const int cw = cell.contentView()->width();
  EXPECT_EQ(cell.imageView()->frame(), QRect(10, 8, 44, 44));
  EXPECT_EQ(cell.textLabel()->frame().topLeft(), QPoint(71, 12));
  EXPECT_EQ(cell.dateLabel()->frame(), QRect(cw - 70, 12, 60, 18));
  EXPECT_EQ(cell.messageLabel()->frame(), QRect(71, 34, cw - 144, 20));
  EXPECT_EQ(cell.unReadImageV()->frame().center(), QRect(47, 1, 15, 15).center());
  EXPECT_EQ(cell.unReadImageV()->geometry(), QRect(47, 1, 15, 15));
  // The count lies on the row itself, 2 points below the dot's centre.
  EXPECT_EQ(cell.textLable()->parentWidget(), &cell);
  EXPECT_EQ(cell.textLable()->geometry(), QRect(48, 4, 12, 12));
  EXPECT_TRUE(cell.unReadImageV()->isVisibleTo(&cell));
  EXPECT_EQ(cell.textLable()->text(), "3");
  // The summary is shortened at layout and drawn in the detail line's font.
  EXPECT_EQ(cell.messageContant(), "[a][b][c][d][e]...");
  EXPECT_EQ(cell.messageLabel()->text(), "[a][b][c][d][e]...");
  EXPECT_EQ(cell.messageLabel()->font().pointSizeF(), cell.detailTextLabel()->font().pointSizeF());

  // A count of 0 hides dot and count; a negative one shows both.
  screens::showUnreadCount(cell.unReadImageV(), cell.textLable(), 0);
  EXPECT_FALSE(cell.unReadImageV()->isVisibleTo(&cell));
  EXPECT_FALSE(cell.textLable()->isVisibleTo(&cell));
  screens::showUnreadCount(cell.unReadImageV(), cell.textLable(), -1);
  EXPECT_TRUE(cell.textLable()->isVisibleTo(&cell));
}

// Every date text the list makes with the English table fits the row's
// 60-point date label in the label's own font, which never shrinks.
TEST(ChatHistoryCell, EnglishDatesFitTheDateLabel) {
  ASSERT_TRUE(
      platform::LocalizedStrings::shared().load(testsupport::testDataPath("../../resources/Localizable.strings")));
  ChatHistoryCell cell(ui::CellStyle::Subtitle, ChatHistoryCell::kReuseIdentifier);
  cell.setFrame(QRect(0, 0, 320, 60));
  cell.layoutIfNeeded();
  EXPECT_FALSE(cell.dateLabel()->adjustsFontSizeToFitWidth());
  const QFontMetricsF metrics(cell.dateLabel()->font());
  const platform::UnixTime now = 1796040000;  // 2026-11-30 12:00:00 UTC
  std::vector<platform::UnixTime> dates{now - 10, now - 45, now - 9 * 60, now - (59 * 60 + 59), now - 2 * 3600};
  for (int day = 1; day <= 365; ++day) dates.push_back(now - day * 86400);
  for (const auto date : dates) {
    const QString text = QString::fromStdString(core::textForDate(date, now, "en").value_or("<none>"));
    EXPECT_LE(metrics.horizontalAdvance(text), cell.dateLabel()->frame().width()) << text.toStdString();
  }
  EXPECT_EQ(core::textForDate(now - (59 * 60 + 59), now, "en"), "60m ago");
  platform::LocalizedStrings::shared().clear();
}

TEST(ChatHistoryAnnounceCell, NameMovesRightAndTheDotSitsOnTheAvatarCorner) {
  screens::ChatHistoryAnnounceCell cell(ui::CellStyle::Subtitle, screens::ChatHistoryAnnounceCell::kReuseIdentifier);
  cell.setFrame(QRect(0, 0, 320, 60));
  cell.textLabel()->setText("Notices");
  cell.layoutIfNeeded();
  EXPECT_EQ(cell.textLabel()->frame().topLeft(), QPoint(72, 20));
  EXPECT_EQ(cell.unReadImageV()->geometry(), QRect(47, 1, 15, 15));
}

}  // namespace
