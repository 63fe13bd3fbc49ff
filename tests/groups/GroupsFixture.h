#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <string>
#include <vector>

#include "contacts/ContactsFixture.h"
#include "data/DirectoryCodes.h"
#include "data/EnterpriseOrg.h"
#include "screens/groups/GroupScreenServices.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"

namespace groupstest {

// The program logged in as "demo" (user 1001) on the contacts directory,
// the contacts tab shown: the group screens are pushed on its stack with
// services whose member picker records what it was asked and answers when
// a test says so, and whose new-group chat is a plain screen.
class GroupsTest : public contactstest::ContactsTest {
 protected:
  using Texts = std::vector<std::string>;

  using People = screens::GroupOpenings::PickedPeople;
  struct PickRequest {
    std::string presetAccount, groupID, groupName;
    // The picker's hand-back: by accounts (the directory's records of
    // them), or with the records themselves (as from the search overlay).
    std::function<void(std::vector<std::string>)> picked;
    std::function<void(People)> pickedRecords;
  };

  GroupsTest() {
    // Group 501 ("Lunch club", owned by demo) has four members besides the owner's own row.
    auto& lists = responder.fixture().lists;
    lists["501"].push_back({true, "bob"});
    lists["501"].push_back({true, "carol"});
    lists["501"].push_back({true, "erin"});
  }

  screens::GroupScreenServices services() {
    screens::GroupScreenServices s{root.platform().notifications, {}, {}};
    s.openings.pickMembers = [this](ui::Screen&, const std::string& preset, const std::string& groupID,
                                    const std::string& groupName, std::function<void(People)> picked) {
      std::function<void(std::vector<std::string>)> byAccount;
      if (picked)
        byAccount = [this, picked](std::vector<std::string> accounts) {
          People people;
          for (const auto& account : accounts) people.push_back(root.usersManager().usersDict().at(account));
          picked(people);
        };
      picks.push_back({preset, groupID, groupName, std::move(byAccount), std::move(picked)});
    };
    s.openings.newGroupChat = [this](const std::string& groupID, const std::string& groupName) -> ui::Screen* {
      openedChats.push_back(groupID + " " + groupName);
      auto* chat = new ui::Screen;
      chat->setTitle(QString::fromStdString(groupName));
      return chat;
    };
    return s;
  }

  // Loads the people of Sales and Key Accounts into the directory, as
  // browsing there does: the picker hands out only people it has shown.
  void loadPeople() {
    root.usersManager().prepareToGetUserListAndType("34", data::ItemTypeUnit);
    root.usersManager().prepareToGetUserListAndType("36", data::ItemTypeUnit);
    run(1);
  }

  // Pushes a screen on the contacts tab's stack and lets it appear.
  template <typename S>
  S* show(S* screen) {
    contactsStack()->pushViewController(screen, false);
    run(0.5);
    return screen;
  }
  ui::Screen* top() { return contactsStack()->topViewController(); }

  static std::shared_ptr<data::EnterpriseOrg> group(const std::string& id, const std::string& name,
                                                    std::optional<std::string> owner) {
    auto g = std::make_shared<data::EnterpriseOrg>();
    g->orgID = id;
    g->orgName = name;
    g->orgType = std::string("8");
    g->parentID = std::string("0");
    g->ownerID = std::move(owner);
    return g;
  }

  // The commands received from `from` on; a chat message as "MSG <receiver> <content>".
  Texts transcriptFrom(std::size_t from) const {
    Texts out;
    const auto& all = server.received();
    for (std::size_t i = from; i < all.size(); ++i) {
      const auto& c = all[i];
      if (c.cmdName == "MSG") {
        out.push_back("MSG " + c.GetArg(1).value_or("?") + " " + c.content);
        continue;
      }
      std::string line;
      for (const auto& p : c.arrayParam) line += (line.empty() ? "" : " ") + p;
      out.push_back(line);
    }
    return out;
  }
  // Only the lines of these verbs.
  Texts transcriptFrom(std::size_t from, const Texts& verbs) const {
    Texts out;
    for (const auto& line : transcriptFrom(from))
      for (const auto& verb : verbs)
        if (line == verb || line.rfind(verb + " ", 0) == 0) out.push_back(line);
    return out;
  }

  // A group-control message from a member of the group.
  void controlMessage(const std::string& groupID, const std::string& sender, const std::string& content,
                      const std::string& id) {
    peer::PeerMessage m;
    m.id = id;
    m.ack = "ACK-" + id;
    m.wireType = "14";
    m.sender = sender;
    m.contentType = "Text/Text";
    m.talkid = "korvexim.test_" + groupID + "_" + groupID;
    m.body = content;
    center.deliver(m);
    run(1);
  }

  static ui::AlertView* shownAlert() {
    auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
  }

  // Saves the window as <build>/screenshots/groups/<name>.png.
  bool groupScreenshot(const QString& name) {
    const QString folder = QString(KVX_SCREENSHOT_DIR) + "/groups";
    if (!QDir().mkpath(folder)) return false;
    flush();
    QCoreApplication::processEvents();
    return window.grab().save(folder + "/" + name + ".png");
  }

  std::vector<PickRequest> picks;
  Texts openedChats;
};

}  // namespace groupstest
