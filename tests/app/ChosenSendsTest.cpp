// What a person chose to send in a chat outlives the chat: a photo picked in
// its dialog, or a clip recorded with its button, and Back pressed before it
// was prepared (its JPEG not yet written, its size not yet read), still
// becomes its message, which reaches the file and messaging servers and
// shows in the chat when it is opened again; no file is left over. A
// picture that cannot be read says so over the window, with no chat left to
// say it, and leaves no row and no file.
#include <QPointer>
#include <fstream>
#include <set>

#include "ProgramFixture.h"
#include "core/UserTexts.h"
#include "peer/FakeFileServer.h"
#include "screens/chat/ChatPreparedSends.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/ProgressNotice.h"
#include "ui/UiTestSupport.h"

namespace {

using screens::ChatDetailViewController;
using screens::DetailChatToolView;

class ChosenSends : public apptest::ProgramTest {
 protected:
  ChosenSends() { files.listen(world.network, "127.0.0.1", 6663); }

  // Logged in, Zhang Wei's chat opened from the list after his text.
  ChatDetailViewController* openChat() {
    logIn();
    deliver("M-1", "zhangwei");
    ChatDetailViewController* chat = openFromList("zhangwei");
    run(0.5);
    return chat;
  }
  static DetailChatToolView* inputOf(ChatDetailViewController* chat) {
    return qobject_cast<DetailChatToolView*>(chat->inputArea());
  }
  // The attachment board's "Photo", and the file picked in its dialog.
  void pickPhoto(ChatDetailViewController* chat, const std::filesystem::path& picture) {
    ASSERT_NO_FATAL_FAILURE(clickPhoto(chat));
    chooseInPictureDialog(QString::fromStdString(picture.string()));
  }
  static std::size_t preparing(ChatDetailViewController* chat) { return chat->model().services().sends->preparing(); }
  // The bar's Back button; the chat is gone once it has run.
  void back(ChatDetailViewController* chat) {
    QPointer<ChatDetailViewController> shown(chat);
    uitest::tap(ui::leftNavBarItem(chat)->customButton());
    flush();
    EXPECT_FALSE(shown) << "the chat is gone";
  }
  std::filesystem::path fileFolder() { return *root.archive().absoluteFilePath(); }
  std::set<std::string> filesInFolder() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fileFolder()))
      if (entry.is_regular_file()) names.insert(entry.path().filename().string());
    return names;
  }
  // The chat's own message of that kind, once its "MSG" reached the server.
  std::shared_ptr<data::Message> sentOfKind(std::uint64_t msgType, std::size_t sentBefore) {
    EXPECT_TRUE(world.loop.runUntil([&] { return center.sentMessages().size() > sentBefore; }, platform::seconds(10)))
        << "its message reached the server";
    flush();
    auto conversation = root.conversationManager().conversationWithCustomerGID("zhangwei");
    if (!conversation) return nullptr;
    for (const auto& message : conversation->messages)
      if (message && message->direction == data::MsgDirectionOut && message->msgType == msgType) return message;
    return nullptr;
  }
  // It went through the file server, shows in the chat opened again, and
  // is the only file in the account's folder.
  void expectDeliveredAndShownAgain(const std::shared_ptr<data::Message>& sent) {
    ASSERT_NE(sent, nullptr);
    ASSERT_TRUE(sent->attachmentGuid);
    const auto* stored = files.file(*sent->attachmentGuid);
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->complete());
    EXPECT_EQ(sent->status, data::MsgStatusDone);
    ChatDetailViewController* again = openFromList("zhangwei");
    ASSERT_NE(again, nullptr);
    run(0.5);
    EXPECT_TRUE(again->model().messageArray().indexOfAttachmentGuid(*sent->attachmentGuid)) << "its row shows";
    EXPECT_EQ(filesInFolder(), std::set<std::string>{sent->attachmentName.value_or("")}) << "no file left over";
  }

  peer::FakeFileServer files;
};

TEST_F(ChosenSends, APhotoPickedAndBackPressedBeforeItsJpegIsWrittenIsSentAndShownAgain) {
  ChatDetailViewController* chat = openChat();
  ASSERT_NE(chat, nullptr);
  const auto picture = dir.path() / "holiday.png";
  std::ofstream(picture, std::ios::binary) << apptest::pngBytes(400, 300, Qt::darkRed);
  const std::size_t sent = center.sentMessages().size();
  pickPhoto(chat, picture);
  ASSERT_EQ(preparing(chat), 1u);
  EXPECT_TRUE(filesInFolder().empty()) << "its JPEG is not written yet";
  back(chat);
  const auto message = sentOfKind(data::MsgTypeImage, sent);
  expectDeliveredAndShownAgain(message);
}

TEST_F(ChosenSends, AClipRecordedAndBackPressedBeforeItIsPreparedIsSentAndShownAgain) {
  ChatDetailViewController* chat = openChat();
  ASSERT_NE(chat, nullptr);
  auto* area = inputOf(chat);
  ASSERT_NE(area, nullptr);
  uitest::tap(area->textSoundButton());
  flush();
  const std::size_t sent = center.sentMessages().size();
  uitest::press(area->recordButton(), area->recordButton()->rect().center());
  run(2.05);
  uitest::release(area->recordButton(), area->recordButton()->rect().center());
  // The recorder's end comes on the loop and hands the clip over; Back is
  // pressed right after, before its preparation runs.
  bool handedOver = false;
  world.loop.post([&] {
    handedOver = preparing(chat) == 1;
    if (handedOver) back(chat);
  });
  run(0);
  ASSERT_TRUE(handedOver) << "the clip was handed over, and not yet prepared, when Back was pressed";
  const auto message = sentOfKind(data::MsgTypeSound, sent);
  expectDeliveredAndShownAgain(message);
}

TEST_F(ChosenSends, APictureThatCannotBeReadSaysSoOverTheWindowOnceItsChatIsGone) {
  ChatDetailViewController* chat = openChat();
  ASSERT_NE(chat, nullptr);
  const auto picture = dir.path() / "not-a-picture.jpg";
  std::ofstream(picture) << "text, not a picture";
  const std::size_t sent = center.sentMessages().size();
  pickPhoto(chat, picture);
  ASSERT_EQ(preparing(chat), 1u);
  back(chat);
  ui::ProgressNotice::dismiss();
  run(1);
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status().toStdString(), core::texts::kPictureUnreadable);
  EXPECT_EQ(center.sentMessages().size(), sent);
  ChatDetailViewController* again = openFromList("zhangwei");
  ASSERT_NE(again, nullptr);
  run(0.5);
  EXPECT_TRUE(again->model().allSendFileMessageArray().empty());
  for (std::size_t i = 0; i < again->model().messageArray().size(); ++i) {
    const auto message = again->model().messageArray().messageAt(i);
    EXPECT_FALSE(message && message->direction == data::MsgDirectionOut) << "no row of it";
  }
  EXPECT_TRUE(filesInFolder().empty());
}

}  // namespace
