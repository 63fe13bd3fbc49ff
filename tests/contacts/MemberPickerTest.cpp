// The member picker: the contacts tab in its picking mode, opened by another
// screen through openMemberPicker, driven in the program's window.
#include "ContactsFixture.h"
#include "screens/contacts/MemberPicking.h"

namespace {

using contactstest::ContactsTest;
using MemberPicker = ContactsTest;

TEST_F(MemberPicker, OpensOnTheCallersStackInPickingMode) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  screens::MemberPickRequest request;
  request.title = "Pick people";
  screens::openMemberPicker(*contacts, std::move(request));
  run(1);
  ASSERT_EQ(contactsStack()->viewControllers().size(), 2u);
  auto* picker = qobject_cast<screens::EnterpriseContactsViewController*>(contactsStack()->topViewController());
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->isGroupChoose());
  EXPECT_FALSE(contacts->isGroupChoose());
  EXPECT_EQ(picker->title().toStdString(), "Pick people");
  EXPECT_TRUE(picker->hidesBottomBarWhenPushed());
}

}  // namespace
