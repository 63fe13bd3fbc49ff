// A colleague's mixed message of as many pictures as a body may hold (the
// body reader's bound of File pieces), received in the program's window,
// offscreen, against the fake messaging and file servers: when the chat
// opens, its pictures download and their thumbnails arrive in a burst; the
// row is built and measured again once for the burst, not once a picture,
// shows every thumbnail at its height, and leaves the person's place in the
// chat (its end, or the rows they read below it, and their focus) where it
// was. The history viewer's row shows them too.
#include <QApplication>
#include <QBuffer>
#include <QImage>

#include <fstream>
#include <iterator>

#include "ProgramFixture.h"
#include "app/MainScreenServices.h"
#include "core/Verbs.h"
#include "data/MessageBodyReader.h"
#include "peer/FakeFileServer.h"
#include "platform/sim/SimMedia.h"
#include "screens/history/ChatRecordOpening.h"
#include "screens/history/ChatRecordViewController.h"
#include "screens/messages/rows/MixPicturesView.h"
#include "screens/messages/rows/MixTableViewCell.h"
#include "screens/messages/rows/SoundMessageCell.h"

using screens::ChatDetailViewController;
using screens::MixTableViewCell;

namespace {

constexpr std::size_t kPictures = data::MessageBodyReader::kMaxFilePieces;

// The room a mixed row of single-chat look gives its pictures: 16 above the
// first, 5 under each, and the row 20 more than its pieces.
constexpr double kRowTop = 16, kGap = 5, kRowMore = 20;
// What a picture shows before its thumbnail: the placeholder, 68 x 50.
constexpr double kPlaceholderHeight = 50;

// The picture at `i`: 90 x 60, every other one 60 x 90 (both smaller than
// the thumbnail's square, so shown at their size).
QSize pictureSize(std::size_t i) { return i % 2 ? QSize(60, 90) : QSize(90, 60); }

std::string pngOf(std::size_t i) {
  QImage picture(pictureSize(i), QImage::Format_RGB32);
  picture.fill(QColor::fromHsv(static_cast<int>(i * 7 % 360), 160, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes.toStdString();
}

double rowHeightWithThumbnails() {
  double height = kRowTop + kRowMore;
  for (std::size_t i = 0; i < kPictures; ++i) height += pictureSize(i).height() + kGap;
  return height;
}

class MixedPictureRows : public apptest::ProgramTest {
 protected:
  MixedPictureRows() { files.listen(world.network, "127.0.0.1", 6663); }

  // Zhang Wei's mixed message `id` of kPictures pictures, their files on the file server.
  void deliverPictures(const std::string& id) {
    std::string body = R"(<VKF><Font name="Sans" size="13" clr="0" flags="1" />)";
    for (std::size_t i = 0; i < kPictures; ++i) {
      const std::string name = "shot" + std::to_string(i) + ".png";
      const std::string fileID = "PIC-" + id + "-" + std::to_string(i);
      const std::string bytes = pngOf(i);
      files.putFile(fileID, name, bytes);
      body += R"(<File name=")" + name + R"(" size=")" + std::to_string(bytes.size()) +
              R"(" fshost="FileServer_Default" filetype="262144" type="1">)" + name + ";" + fileID + "</File>";
    }
    body += "</VKF>";
    center.deliver(message(id, body));
  }
  // Zhang Wei's texts `prefix`0 to `prefix`<count - 1>, after what came before.
  void deliverTexts(const std::string& prefix, int count) {
    for (int i = 0; i < count; ++i)
      center.deliver(message(prefix + std::to_string(i), peer::PeerMessage::vkfText("line " + std::to_string(i))));
  }
  static peer::PeerMessage message(const std::string& id, const std::string& body) {
    peer::PeerMessage m;
    m.id = id;
    m.ack = "ACK-" + id;
    m.dataPath = "/data/" + id;
    m.sender = "zhangwei";
    m.senderName = "Zhang Wei";
    m.contentType = "Text/Vkf";
    m.body = body;
    return m;
  }
  std::size_t fileInformationRequests() const {
    std::size_t n = 0;
    for (const auto& c : files.received) n += c.GetParam(0) == core::verbs::kFget;
    return n;
  }
  static ui::IndexPath pathOf(ChatDetailViewController& chat, const std::string& id) {
    const auto index = chat.model().messageArray().indexOfMessageID(id);
    EXPECT_TRUE(index.has_value()) << id;
    return {0, index ? static_cast<int>(*index) : 0};
  }
  // At the end: the last row's bottom shows (or more, while the table settles).
  static bool atEnd(ui::TableView& table) { return table.contentOffset().y() >= table.maximumOffset().y() - 0.5; }

  peer::FakeFileServer files;
};

}  // namespace

TEST_F(MixedPictureRows, ARowOfPicturesAtTheFileBoundIsBuiltOnceForItsThumbnailsAndShowsThemAll) {
  logIn();
  deliverPictures("MIX-1");
  run(1);
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  ui::TableView* table = chat->tableView();
  const ui::IndexPath path = pathOf(*chat, "MIX-1");
  // Opened at its end, the row showing its placeholders; its files are asked for.
  EXPECT_TRUE(atEnd(*table));
  EXPECT_EQ(table->rectForRowAtIndexPath(path).height(),
            kRowTop + kPictures * (kPlaceholderHeight + kGap) + kRowMore);
  const std::size_t builds = chat->builtMessageRows();
  const std::size_t measures = chat->rowHeights().measuredCount();

  run(3);
  EXPECT_EQ(fileInformationRequests(), kPictures) << "each picture fetched once";
  // The downloads and thumbnails that came together were one change of the row.
  EXPECT_LE(chat->builtMessageRows() - builds, 2u);
  EXPECT_LE(chat->rowHeights().measuredCount() - measures, 2u);
  EXPECT_EQ(chat->rowRefreshes().refreshCount(), 2u) << "the downloads' frame and the thumbnails' frame";

  auto* row = qobject_cast<MixTableViewCell*>(table->cellForRowAtIndexPath(path));
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->imagesArray().size(), kPictures);
  for (std::size_t i = 0; i < kPictures; ++i)
    ASSERT_EQ(row->imagesArray()[i].size(), QSizeF(pictureSize(i))) << "picture " << i << " shows its thumbnail";
  // Measured as drawn: the table's row, the row's own height and its pictures agree.
  EXPECT_EQ(table->rectForRowAtIndexPath(path).height(), rowHeightWithThumbnails());
  EXPECT_EQ(row->caculateCellHeight() + kRowMore, rowHeightWithThumbnails());
  EXPECT_EQ(row->height(), rowHeightWithThumbnails());
  auto* pictures = qobject_cast<screens::MixPicturesView*>(row->pieceViews().front());
  ASSERT_NE(pictures, nullptr) << "the pictures that follow one another are one view";
  EXPECT_EQ(pictures->pictures().size(), kPictures);
  EXPECT_EQ(pictures->y() + pictures->height() + kGap, row->caculateCellHeight());
  EXPECT_TRUE(atEnd(*table)) << "who read at the end is still there";
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_mixed_pictures_at_the_bound"));

  // A tap on a picture opens them all in the viewer.
  const QRectF last = pictures->pictures().back().frame;
  EXPECT_EQ(pictures->pictureAt(last.center()), kPictures - 1);
  EXPECT_FALSE(pictures->pictureAt(QPointF(last.left() + 1, last.top() - 2)).has_value()) << "the gap above it";
}

// The person reads the texts that came after the pictures, one of them
// focused, the picture row above out of view: as its thumbnails arrive the
// row grows by thousands of points, and the texts stay where they show,
// the focus on the same one.
TEST_F(MixedPictureRows, ARowGrowingAboveTheViewLeavesTheRowsReadAndTheFocusWhereTheyAre) {
  logIn();
  QApplication::setActiveWindow(&window);
  deliverPictures("MIX-1");
  deliverTexts("T-", 30);
  run(10);
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  ASSERT_EQ(chat->model().messageArray().messageRowCount(), 31u);
  ui::TableView* table = chat->tableView();
  // The picture row scrolled into view (its files are asked for), then the
  // texts after it read, the pictures out of view above.
  table->scrollToRowAtIndexPath(pathOf(*chat, "MIX-1"), ui::TableViewScrollPosition::Bottom, false);
  flush();
  ASSERT_GT(chat->rowActions().downloads().mDownloadFileArray().size(), 0u);
  table->scrollToRowAtIndexPath(pathOf(*chat, "T-3"), ui::TableViewScrollPosition::Top, false);
  flush();
  const ui::IndexPath read = pathOf(*chat, "T-6");
  ui::TableViewCell* readRow = table->cellForRowAtIndexPath(read);
  ASSERT_NE(readRow, nullptr);
  readRow->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(readRow->hasFocus());
  const double shownAt = table->rectForRowAtIndexPath(read).top() - table->contentOffset().y();
  const double pictureRowHeight = table->rectForRowAtIndexPath(pathOf(*chat, "MIX-1")).height();
  ASSERT_FALSE(atEnd(*table)) << "the texts go on below";

  run(3);
  EXPECT_EQ(table->rectForRowAtIndexPath(pathOf(*chat, "MIX-1")).height(), rowHeightWithThumbnails());
  EXPECT_GT(rowHeightWithThumbnails(), pictureRowHeight + 1000) << "it grew";
  EXPECT_EQ(table->rectForRowAtIndexPath(read).top() - table->contentOffset().y(), shownAt);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  auto* focusedRow = table->cellForRowAtIndexPath(read);
  ASSERT_NE(focusedRow, nullptr);
  EXPECT_TRUE(QApplication::focusWidget() == focusedRow || focusedRow->isAncestorOf(QApplication::focusWidget()));
}

// The history viewer's row asks for the same thumbnails when their files
// come, and shows them when they arrive.
TEST_F(MixedPictureRows, TheHistoryViewersRowShowsTheThumbnailsWhenTheyArrive) {
  logIn();
  deliverPictures("MIX-1");
  run(1);
  screens::ChatRecordSubject subject;
  subject.destinationID = "zhangwei";
  subject.destinationName = "Zhang Wei";
  auto* viewer = screens::makeChatRecordViewer(app::makeChatServices(root), subject);
  messagesTab()->pushViewController(viewer, false);
  flush();
  const auto& rows = viewer->messagesArray().rows();
  const auto index = viewer->messagesArray().indexOfMessageID("MIX-1");
  ASSERT_TRUE(index);
  ASSERT_LT(*index, rows.size());
  viewer->tableView()->scrollToRowAtIndexPath({0, static_cast<int>(*index)}, ui::TableViewScrollPosition::Bottom,
                                              false);
  flush();
  run(3);
  auto* row = qobject_cast<MixTableViewCell*>(viewer->tableView()->cellForRowAtIndexPath({0, static_cast<int>(*index)}));
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->imagesArray().size(), kPictures);
  for (std::size_t i = 0; i < kPictures; ++i)
    ASSERT_EQ(row->imagesArray()[i].size(), QSizeF(pictureSize(i))) << "picture " << i << " shows its thumbnail";
  EXPECT_EQ(viewer->tableView()->rectForRowAtIndexPath({0, static_cast<int>(*index)}).height(),
            rowHeightWithThumbnails());
}

// The same for voice clips: a chat that opens on a page of received clips
// downloads them and learns their lengths off the main thread, all at once;
// the rows in view are built again for the downloads and for the lengths
// that come within one frame, not all of them for each clip's download,
// and each shows its clip's length.
TEST_F(MixedPictureRows, ClipsAndTheirLengthsArrivingTogetherRebuildEachRowOnceAFrame) {
  logIn();
  constexpr int kClips = 30;
  for (int i = 0; i < kClips; ++i) {
    const auto sample = dir.path() / ("clip" + std::to_string(i) + ".amr");
    ASSERT_TRUE(platform::sim::SimMedia::writeSoundFile(sample, 1 + i % 5));
    std::ifstream in(sample, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::string fileID = "VOI-" + std::to_string(i);
    files.putFile(fileID, "note.amr", bytes);
    center.deliver(message("V-" + std::to_string(i),
                           peer::PeerMessage::vkfFile("note.amr", std::to_string(bytes.size()), "8192", fileID)));
  }
  run(10);
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  ASSERT_EQ(chat->model().messageArray().messageRowCount(), static_cast<std::size_t>(kClips));
  const int shown = chat->tableView()->displayedCellCount();
  const std::size_t builds = chat->builtMessageRows();
  run(3);
  // Each row in view built again for its file and for its length (a clip
  // whose row came into view as the rows changed a frame later), not each
  // time any clip came: that was a build of every row in view per clip.
  EXPECT_LE(chat->builtMessageRows() - builds, 3u * static_cast<std::size_t>(shown))
      << chat->rowRefreshes().refreshCount() << " refreshes";
  int withLength = 0;
  for (int i = 0; i < kClips; ++i) {
    const ui::IndexPath path = pathOf(*chat, "V-" + std::to_string(i));
    auto* row = qobject_cast<screens::SoundMessageCell*>(chat->tableView()->cellForRowAtIndexPath(path));
    if (!row) continue;
    EXPECT_FALSE(row->isLoading()) << i;
    EXPECT_DOUBLE_EQ(row->duration(), 1 + i % 5) << i;
    ++withLength;
  }
  EXPECT_GT(withLength, 3);
}
