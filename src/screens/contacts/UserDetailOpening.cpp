/*
 * Builds the contact-details screen and pushes it on the caller's navigation stack. The overload
 * taking a subject checks for a stack, the contacts tab and an account, then builds the screen
 * from the tab's services. The account-only overload fills a subject from the directory, using the
 * account itself as the conversation, and hands it to the first.
 */
#include "screens/contacts/UserDetailOpening.h"

#include "data/AccountKey.h"
#include "data/UsersManager.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/contacts/MemberPicking.h"
#include "screens/contacts/UserDetailViewController.h"
#include "ui/NavigationController.h"

namespace screens {

void openUserDetail(ui::Screen& from, UserDetailSubject subject) {
  ui::NavigationController* navigation = from.navigationController();
  EnterpriseContactsViewController* tab = contactsTabOf(from);
  // A missing stack, a missing contacts tab or an empty account each return here, before anything
  // is built.
  if (!navigation || !tab || subject.account.empty()) return;
  const auto& s = tab->services();
  // The screen gets four of the tab's services: the notification center, the avatar picture maker,
  // the single-chat opener and the desktop.
  auto* details = new UserDetailViewController({s.notifications, s.picture, s.openings.singleChat, s.desktop},
                                               std::move(subject));
  details->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(details, true);
}

void openUserDetail(ui::Screen& from, const std::string& account) {
  UserDetailSubject subject;
  subject.account = account;
  const auto& users = data::UsersManager::sharedManager().usersDict();
  auto found = users.find(data::accountKey(account));
  // An account missing from the directory, or a record without a name, leaves the name empty.
  if (found != users.end() && found->second) subject.name = found->second->userName.value_or("");
  // The destination is the account itself, so "Chek message" opens the history under that account.
  subject.destinationID = account;
  subject.destinationName = subject.name;
  openUserDetail(from, std::move(subject));
}

}  // namespace screens
