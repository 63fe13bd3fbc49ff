// The README's first demo step, done in the program's window against the
// fake servers the demo runs (the same directory): Contacts, Sales, Bob
// Baker, a text with a face, Return; the message goes to Bob. The step's
// words in the README name the same path, so the two cannot drift apart.
#include "ContactsFixture.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/messages/boards/FaceBoard.h"
#include "screens/messages/boards/FaceButton.h"
#include "support/ReadmeSteps.h"
#include "ui/Button.h"
#include "ui/UiTestSupport.h"

namespace {

using contactstest::ContactsTest;
using screens::ContactsPageEnterprise;

using ReadmeDemoSteps = ContactsTest;

TEST_F(ReadmeDemoSteps, SendAMessageFromTheContactsTabToBob) {
  // What the README tells the person to do, in this order.
  const std::string step = testsupport::readmeBullet("Send a message.");
  ASSERT_FALSE(step.empty()) << "the README has the step";
  std::size_t at = 0;
  for (const char* words : {"open Contacts", "Sales", "Bob Baker", "chat opens", "smiley button", "Return"}) {
    const std::size_t found = step.find(words, at);
    EXPECT_NE(found, std::string::npos) << "\"" << words << "\" in order in: " << step;
    if (found != std::string::npos) at = found;
  }
  EXPECT_EQ(step.find("Send Message"), std::string::npos) << "no such button: " << step;

  // The same steps in the program.
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Sales"));
  run(1);
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Bob Baker"));
  run(1);
  auto* chat = qobject_cast<screens::ChatDetailViewController*>(contactsStack()->topViewController());
  ASSERT_NE(chat, nullptr) << "the chat opens at once";
  EXPECT_EQ(chat->title().toStdString(), "Bob Baker");
  auto* area = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
  ASSERT_NE(area, nullptr);
  ui::GrowingTextView* input = area->inputTextView();
  input->becomeFirstResponder();
  input->typeText("Hello Bob ");
  uitest::tap(area->expressionButton());
  flush();
  uitest::tap(area->expressionBoard()->faceBoard()->faceButtons().at(0));
  input->becomeFirstResponder();
  const std::size_t before = center.sentMessages().size();
  input->pressReturn();
  run(1);
  ASSERT_EQ(center.sentMessages().size(), before + 1);
  EXPECT_EQ(center.sentMessages().back().GetArg(1), "bob");
  ASSERT_FALSE(chat->model().allSendMessageArray().empty());
  const std::string sent = chat->model().allSendMessageArray().back()->content.value_or("");
  EXPECT_EQ(sent.rfind("Hello Bob [", 0), 0u) << sent;
  EXPECT_EQ(chat->model().allSendMessageArray().back()->status, data::MsgStatusDone);
}

}  // namespace
