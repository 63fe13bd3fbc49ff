#pragma once
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "data/EnterpriseOrg.h"
#include "data/QZDAO.h"
#include "data/QZUser.h"
#include "data/RecordTypes.h"
#include "screens/contacts/PeopleOrderMemo.h"

namespace data {
class MyUserManager;
class QZDAO;
class UsersManager;
}  // namespace data

namespace platform {
class Preferences;
}

namespace screens {

// The contacts tab's pages, by the tag their button and table carry.
enum ContactsPage : int { ContactsPageEnterprise = 100, ContactsPagePersonal = 101, ContactsPageGroup = 102 };

// A row's record: a unit, category or group, or a person. Both are the
// directory's own records, shared with every screen that shows them.
using ContactEntry = std::variant<std::shared_ptr<data::EnterpriseOrg>, std::shared_ptr<data::QZUser>>;
using ContactList = std::vector<ContactEntry>;

// One list request of a refresh: "LSV" with a view type, "LIM" with a list
// ID and item type, or "LGV".
struct ListRequest {
  std::string verb;
  std::string listID;
  std::string type;
  bool operator==(const ListRequest&) const = default;
};
// Sends the requests through the directory manager, in order.
void sendListRequests(const std::vector<ListRequest>& requests, data::UsersManager& directory);

// The contacts tab's state and decisions without widgets: where each page
// stands, the rows each page lists (built from the directory and the store
// with the contact ordering rules), the way down and back up the trees, the
// navigation bar each position shows, the list requests a refresh sends, and
// the group page's copy of the directory's groups with its create row.
class ContactPages {
 public:
  struct Sources {
    data::UsersManager& directory;
    data::QZDAO& store;
    // "orgSetting": units before people on the enterprise page.
    platform::Preferences& preferences;
    // Takes a copy of "orgSetting" each time the enterprise page is built.
    data::MyUserManager& myUser;
  };

  explicit ContactPages(Sources sources);

  // ---- Where the pages stand
  int buttonTag() const { return buttonTag_; }
  void setButtonTag(int tag) { buttonTag_ = tag; }
  const std::string& orgID() const { return orgID_; }
  const std::vector<std::string>& orgPathArray() const { return orgPathArray_; }
  const data::OptionalText& orgType() const { return orgType_; }
  const std::string& contactID() const { return contactID_; }
  const data::OptionalText& contactType() const { return contactType_; }

  // ---- Rows
  const ContactList& enterpreseArray() const { return enterpreseArray_; }
  const ContactList& contactArray() const { return contactArray_; }
  const ContactList& groupArray() const { return groupArray_; }
  // The list of the page with that tag; empty for any other tag.
  const ContactList& listOfPage(int tag) const;
  // The entry at the row of that page, none beyond its list.
  std::optional<ContactEntry> entryAt(int tag, int row) const;

  // Rebuild a page's list from the directory and the store.
  void loadEnterpriseArray();
  void loadContactArray();
  // How many times a page's list was built, either page.
  std::size_t builds() const { return builds_; }

  // ---- Down and back up
  // A unit on the enterprise page: its parent joins the way back.
  void enterUnit(const data::EnterpriseOrg& unit);
  // A category on the personal page.
  void enterCategory(const data::EnterpriseOrg& category);
  // When the enterprise top level lists exactly one unit, it becomes the top
  // (no way back is recorded). True when it moved.
  bool enterSingleTopUnit();
  // The back button of the page shown: one level up on the enterprise page,
  // straight to the top on the personal page. The page is rebuilt.
  void back();

  // The navigation bar of the page shown: its title and whether a back
  // button shows.
  struct NavigationBarState {
    std::string title;
    bool backButton = false;
  };
  NavigationBarState navigationBar() const;

  // ---- Refresh: what the page's pull-to-refresh asks the server.
  std::vector<ListRequest> refreshRequests(int page) const;

  // ---- The group page. It copies the directory's group records; the list
  // the directory keeps is never held or changed here.
  void clearGroups() { groupArray_.clear(); }
  void setGroups(const std::vector<std::shared_ptr<data::EnterpriseOrg>>& groups);
  // Puts the create row at the top unless the list holds it.
  void ensureCreateRow();
  bool isCreateRow(const ContactEntry& entry) const;
  const std::shared_ptr<data::EnterpriseOrg>& createRow() const { return createRow_; }
  // The first group of that ID: renamed ("%20" read as a blank) or removed.
  // False when the list has none.
  bool renameGroup(const std::string& groupID, const std::string& newName);
  bool removeGroup(const std::string& groupID);
  bool hasGroup(const std::string& groupID) const;

 private:
  // The directory's record for each stored person linked to the list; people
  // the directory does not hold are left out.
  std::vector<std::shared_ptr<data::QZUser>> peopleOf(const std::string& listID);
  // The accounts of a list's stored members, read again only when the store
  // changed since (an avatar or details notice rebuilds the pages of a unit
  // of thousands without a write in between).
  const std::vector<std::string>& memberAccounts(const std::string& listID);

  Sources s_;
  int buttonTag_ = ContactsPageEnterprise;
  std::string orgID_ = "0";
  std::vector<std::string> orgPathArray_;
  data::OptionalText orgType_;
  std::string contactID_ = "0";
  data::OptionalText contactType_;
  ContactList enterpreseArray_;
  ContactList contactArray_;
  ContactList groupArray_;
  std::shared_ptr<data::EnterpriseOrg> createRow_;
  std::size_t builds_ = 0;
  struct KeptAccounts {
    std::string listID;
    data::QZDAO::ChangeStamp stamp;
    std::vector<std::string> accounts;
  };
  // The enterprise page's and the personal page's, the last read first.
  std::vector<KeptAccounts> keptAccounts_;
  PeopleOrderMemo enterpriseOrder_;
  PeopleOrderMemo personalOrder_;
};

}  // namespace screens
