// The group screens end to end in the program's window against the fake
// messaging server: a group created from the contacts tab with two members,
// its settings opened, renamed and dissolved; a second group created and
// handed to a member. The server sees every command, and its record shows
// the control messages handed to the members.
#include <QPointer>

#include "GroupsFixture.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/groups/CreateGroupViewController.h"
#include "screens/groups/GroupManagerViewController.h"
#include "screens/groups/GroupScreenCatalog.h"
#include "screens/groups/TransferGroupViewController.h"
#include "screens/settings/ModifySignViewController.h"
#include "ui/Button.h"
#include "ui/TextArea.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

namespace {

using groupstest::GroupsTest;
using Texts = std::vector<std::string>;
using screens::ContactsPageGroup;

class GroupsEndToEnd : public GroupsTest {
 protected:
  // From the group page's create row to the picker, which answers with
  // `accounts` as its "Confirm" does; returns the creation screen.
  screens::CreateGroupViewController* createFromTheContactsTab(const QString& name, const Texts& accounts) {
    uitest::tap(contacts()->pageButton(ContactsPageGroup));
    run(0.5);
    if (!tapRow(ContactsPageGroup, "Click on the create a group")) return nullptr;
    run(0.5);
    auto* creation = qobject_cast<screens::CreateGroupViewController*>(top());
    if (!creation) return nullptr;
    creation->nameField()->typeText(name);
    uitest::tap(creation->nextButton());
    run(0.5);
    auto* picker = qobject_cast<screens::EnterpriseContactsViewController*>(top());
    if (!picker || !picker->isGroupChoose() || !picker->pickRequest().picked) return nullptr;
    auto picked = picker->pickRequest().picked;
    contactsStack()->popViewController(false);
    picked(accounts);
    run(2);
    return creation;
  }
  // The group's record as the group list holds it, asked for again.
  std::shared_ptr<data::EnterpriseOrg> listedGroup(const std::string& id) {
    root.usersManager().prepareToGetGroupList();
    run(1);
    for (const auto& g : *root.usersManager().groupArray())
      if (g->orgID == id) return g;
    return nullptr;
  }
  // Opens the settings as the group chat's card button does.
  screens::GroupManagerViewController* openSettings(const std::shared_ptr<data::EnterpriseOrg>& group) {
    auto services = screens::programGroupServices(root.platform().notifications, {});
    return show(static_cast<screens::GroupManagerViewController*>(screens::makeGroupSettings(services, *group)));
  }
  Texts deliveries(const std::string& groupID) const {
    Texts out;
    for (const auto& d : responder.controlDeliveries())
      if (d.groupID == groupID) out.push_back(d.recipient + " " + d.content);
    return out;
  }
};

TEST_F(GroupsEndToEnd, CreateRenameDissolveThenCreateAndTransfer) {
  ASSERT_TRUE(openContactsTab());
  loadPeople();
  responder.setNextNewId(800);
  std::size_t mark = server.received().size();
  ASSERT_NE(createFromTheContactsTab("Project X", {"alice", "bob"}), nullptr);
  EXPECT_EQ(transcriptFrom(mark, {"NEV", "AUIX", "MSG"}),
            (Texts{"NEV 8 Project X", "AUIX 1002 4 800", "MSG Kvx_GroupDis:800 ADD:alice:Alice Archer",
                   "AUIX 1003 4 800", "MSG Kvx_GroupDis:800 ADD:bob:Bob Baker"}));
  EXPECT_EQ(deliveries("800"), (Texts{"alice ADD:alice:Alice Archer", "alice ADD:bob:Bob Baker",
                                      "bob ADD:bob:Bob Baker"}));

  // The settings of the new group: the owner's layout once the list names demo.
  auto group = listedGroup("800");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->ownerID, "1001");
  auto* settings = openSettings(group);
  EXPECT_TRUE(settings->settings().isOwnerLayout());
  EXPECT_EQ(settings->settings().rowCount(), 7u);

  // Rename through the name editor.
  mark = server.received().size();
  settings->openRow(screens::GroupSettings::Row::Rename);
  run(0.5);
  auto* editor = qobject_cast<screens::ModifySignViewController*>(top());
  ASSERT_NE(editor, nullptr);
  editor->mTextView()->setText("");
  editor->mTextView()->becomeFirstResponder();
  editor->mTextView()->insertText("Project Y");
  uitest::tap(editor->finishPickButton());
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"REV"}), Texts{"REV 800 Project Y"});
  EXPECT_EQ(responder.fixture().group("800")->name, "Project Y");
  EXPECT_EQ(contactsStack()->viewControllers().size(), 1u);

  // Dissolve it.
  settings = openSettings(listedGroup("800"));
  mark = server.received().size();
  settings->openRow(screens::GroupSettings::Row::Dissolve);
  run(0.2);
  ASSERT_NE(settings->dissolveAlert(), nullptr);
  settings->dissolveAlert()->tapButtonAtIndex(0);
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"MSG", "DEV"}), (Texts{"MSG Kvx_GroupDis:800 DEG:Group", "DEV 800"}));
  EXPECT_EQ(responder.fixture().group("800"), nullptr);
  EXPECT_EQ(contactsStack()->viewControllers().size(), 1u);
  const Texts told = deliveries("800");
  EXPECT_EQ(Texts(told.end() - 2, told.end()), (Texts{"alice DEG:Group", "bob DEG:Group"}));

  // A second group, handed to carol.
  ASSERT_NE(createFromTheContactsTab("Handover", {"carol"}), nullptr);
  group = listedGroup("801");
  ASSERT_NE(group, nullptr);
  settings = openSettings(group);
  settings->openRow(screens::GroupSettings::Row::Transfer);
  run(1);
  auto* transfer = qobject_cast<screens::TransferGroupViewController*>(top());
  ASSERT_NE(transfer, nullptr);
  int carol = -1;
  for (std::size_t i = 0; i < transfer->transfer().rows().size(); ++i)
    if (transfer->transfer().rows()[i]->userAccount == "carol") carol = static_cast<int>(i);
  ASSERT_GE(carol, 0);
  transfer->chooseRow(carol);
  mark = server.received().size();
  uitest::tap(transfer->finishPickButton());
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"UGO", "MSG"}),
            (Texts{"UGO 801 1004", "MSG Kvx_GroupDis:801 TRA:1004;carol;Carol Cole:"}));
  EXPECT_EQ(top(), settings);
  EXPECT_FALSE(settings->settings().isOwnerLayout());
  EXPECT_EQ(responder.fixture().group("801")->ownerId, "1004");
  EXPECT_EQ(deliveries("801").back(), "carol TRA:1004;carol;Carol Cole:");
}

}  // namespace
