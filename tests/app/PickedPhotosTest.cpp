// Photos as cameras make them, picked after a received picture was drawn (a
// decode that once left Qt's process-wide limit at its own size): the chat's
// Photo sends the whole photo, upright, as a new JPEG, one row for it; the
// avatar takes it at the size it is shown. A picture larger than a decode
// may take is refused, and the person is told so.
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <memory>

#include "ProgramFixture.h"
#include "core/UserTexts.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "screens/messages/rows/ImageMessageCell.h"
#include "screens/settings/PersonCenterViewController.h"
#include "support/qt/LargePictures.h"
#include "ui/ActionSheet.h"
#include "ui/ImagePicker.h"
#include "ui/ImageView.h"
#include "ui/ProgressNotice.h"

namespace {

using screens::ChatDetailViewController;

struct Camera {
  const char* name;
  QSize size;
};

class PhotosFixture : public apptest::ProgramTest {
 protected:
  PhotosFixture() { files.listen(world.network, "127.0.0.1", 6663); }
  ~PhotosFixture() override { ui::ImagePicker::setChooser({}); }

  // A flat-colour photo of that size, made once for the fixture.
  static QString photoOf(QSize size) {
    static const auto folder = std::make_unique<testsupport::TempDir>();
    const QString path = QString::fromStdString(
        (folder->path() / ("photo-" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".jpg"))
            .string());
    if (!QFileInfo::exists(path)) {
      QImage flat(size, QImage::Format_RGB32);
      flat.fill(QColor(60, 130, 90));
      QImageWriter writer(path, "jpeg");
      writer.setQuality(50);
      EXPECT_TRUE(writer.write(flat)) << writer.errorString().toStdString();
    }
    return path;
  }

  // Zhang Wei's picture message, downloaded and its picture decoded and
  // drawn in his chat; the chat is left open.
  ChatDetailViewController* drawReceivedPicture() {
    testsupport::DecodedPictures decoded;
    deliverZhangWeisPicture(files, Qt::darkGreen);
    ChatDetailViewController* chat = openFromList("zhangwei");
    EXPECT_NE(chat, nullptr);
    if (!chat) return nullptr;
    run(2);
    const auto index = chat->model().messageArray().indexOfMessageID("P-1");
    EXPECT_TRUE(index);
    auto* row = index ? qobject_cast<screens::ImageMessageCell*>(chat->tableView()->cellForRowAtIndexPath({0, int(*index)}))
                      : nullptr;
    EXPECT_NE(row, nullptr);
    EXPECT_GT(decoded.count(), 0) << "the received picture was decoded";
    if (row) {
      EXPECT_FALSE(row->messageImageView()->image().isNull()) << "and drawn";
    }
    return chat;
  }

  // The attachment board's "Photo", and the file picked in its dialog.
  void pickInChat(ChatDetailViewController* chat, const QString& file) {
    ASSERT_NO_FATAL_FAILURE(clickPhoto(chat));
    chooseInPictureDialog(file);
  }

  // The settings tab's "Replace Photo", "Choose from Photo" with `file` picked.
  screens::PersonCenterViewController* pickAsAvatar(const QString& file) {
    window.mainScreen()->setSelectedIndex(3);
    run(0.5);
    auto* person = qobject_cast<screens::PersonCenterViewController*>(
        window.mainScreen()->navigationControllerAt(3)->viewControllers().front());
    EXPECT_NE(person, nullptr);
    if (!person) return nullptr;
    ui::ImagePicker::setChooser([file](QWidget*) { return file; });
    person->editPortrait();
    EXPECT_FALSE(ui::ActionSheet::visibleSheets().empty());
    if (ui::ActionSheet::visibleSheets().empty()) return nullptr;
    ui::ActionSheet::visibleSheets().back()->tapButtonAtIndex(0);  // "Replace Photo"
    run(0.5);
    EXPECT_FALSE(ui::ActionSheet::visibleSheets().empty());
    if (ui::ActionSheet::visibleSheets().empty()) return nullptr;
    ui::ActionSheet::visibleSheets().back()->tapButtonAtIndex(1);  // "Choose from Photo"
    flush();
    return person;
  }

  std::filesystem::path fileFolder() { return *root.archive().absoluteFilePath(); }
  static std::size_t picturesIn(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".jpg") ++n;
    return n;
  }

  peer::FakeFileServer files;
};

class PickedPhotos : public PhotosFixture, public ::testing::WithParamInterface<Camera> {};

TEST_P(PickedPhotos, AfterAReceivedPictureWasDrawnTheChatSendsThePhotoWhole) {
  const QString photo = photoOf(GetParam().size);
  logIn();
  ChatDetailViewController* chat = drawReceivedPicture();
  ASSERT_NE(chat, nullptr);
  const std::size_t sent = center.sentMessages().size();
  pickInChat(chat, photo);
  ASSERT_TRUE(world.loop.runUntil([&] { return center.sentMessages().size() > sent; }, platform::seconds(30)))
      << "the photo's message reached the server";
  flush();
  ASSERT_EQ(chat->model().allSendFileMessageArray().size(), 1u) << "one row";
  const auto message = chat->model().allSendFileMessageArray().back();
  EXPECT_EQ(message->msgType, data::MsgTypeImage);
  EXPECT_EQ(message->status, data::MsgStatusDone);
  EXPECT_TRUE(chat->model().messageArray().indexOfAttachmentGuid(*message->attachmentGuid));
  const auto* stored = files.file(*message->attachmentGuid);
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->complete());
  // The whole photo, as a new JPEG.
  QByteArray bytes = QByteArray::fromStdString(stored->data);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "jpeg");
  EXPECT_EQ(reader.size(), GetParam().size);
  EXPECT_EQ(picturesIn(fileFolder()), 1u);
}

TEST_P(PickedPhotos, AfterAReceivedPictureWasDrawnTheAvatarTakesThePhotoAtItsShownSize) {
  const QString photo = photoOf(GetParam().size);
  logIn();
  ASSERT_NE(drawReceivedPicture(), nullptr);
  const std::size_t mark = server.received().size();
  ASSERT_NE(pickAsAvatar(photo), nullptr);
  ASSERT_TRUE(world.loop.runUntil([&] { return sentSince(mark, "UPF") > 0; }, platform::seconds(10)))
      << "the avatar was uploaded";
  flush();
  // The centred square, at the side it is shown and uploaded.
  QByteArray uploaded;
  for (std::size_t i = mark; i < server.received().size(); ++i)
    if (server.received()[i].GetParam(0) == "UPF") uploaded = QByteArray::fromStdString(server.received()[i].content);
  QBuffer buffer(&uploaded);
  buffer.open(QIODevice::ReadOnly);
  EXPECT_EQ(QImageReader(&buffer, "jpeg").size(), QSize(ui::ImagePicker::kEditedSide, ui::ImagePicker::kEditedSide));
}

INSTANTIATE_TEST_SUITE_P(Cameras, PickedPhotos,
                         ::testing::Values(Camera{"TwentyFourMegapixels", {6000, 4000}},
                                           Camera{"HundredMegapixels", {12500, 8000}}),
                         [](const ::testing::TestParamInfo<Camera>& info) { return std::string(info.param.name); });

// A picture past what a decode may take (a header that claims 16000 x 10000
// pixels, which Qt's reader would take) is refused before it is decoded, in
// the chat and as the avatar, with a notice that says why; nothing is sent
// and no file is left.
TEST_F(PhotosFixture, APictureLargerThanADecodeMayTakeIsRefusedWithANotice) {
  QByteArray huge = testsupport::largePicture("bmp", {60, 40});
  huge.replace(18, 8, QByteArray::fromHex("803e000010270000"));
  const auto path = dir.path() / "huge.bmp";
  ASSERT_TRUE(platform::writeFileAtomically(path, huge.toStdString()));
  const QString file = QString::fromStdString(path.string());
  logIn();
  ChatDetailViewController* chat = drawReceivedPicture();
  ASSERT_NE(chat, nullptr);
  const std::size_t sent = center.sentMessages().size();
  testsupport::DecodedPictures decoded;
  pickInChat(chat, file);
  run(2);
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status().toStdString(), core::texts::kPictureTooLarge);
  EXPECT_EQ(center.sentMessages().size(), sent);
  EXPECT_TRUE(chat->model().allSendFileMessageArray().empty());
  EXPECT_EQ(picturesIn(fileFolder()), 0u);

  ui::ProgressNotice::dismiss();
  const std::size_t mark = server.received().size();
  ASSERT_NE(pickAsAvatar(file), nullptr);
  run(2);
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status().toStdString(), core::texts::kPictureTooLarge);
  EXPECT_EQ(sentSince(mark, "UPF"), 0u);
  EXPECT_EQ(decoded.count(), 0) << "refused by its header";
}

}  // namespace
