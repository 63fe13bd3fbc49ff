/*
 * Builds a chat record viewer for a subject and pushes it from a screen. The push goes through the
 * factory in the contacts tab's services (openings.chatRecord), so what gets built can be swapped
 * there. makeChatRecordViewer maps the destination ID by conversation type before it constructs
 * the viewer.
 */
#include "screens/history/ChatRecordOpening.h"

#include "data/AccountKey.h"
#include "data/TemporaryGroupKey.h"

#include "screens/history/ChatRecordViewController.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/contacts/MemberPicking.h"
#include "ui/NavigationController.h"

namespace screens {

ChatRecordViewController* makeChatRecordViewer(const ChatServices& services, const ChatRecordSubject& subject) {
  // A person's history is filed under the bare account, as the chat is; a
  // temporary group's under its key.
  std::string id = subject.destinationID;
  // Any conversation type other than 0 or 2 keeps the destination ID as given.
  if (subject.conversationType == 0) id = data::directoryKey(id);
  else if (subject.conversationType == 2) id = data::TemporaryGroupKey::keyOf(id);
  return new ChatRecordViewController(services, id, subject.conversationType,
                                      subject.destinationName, subject.isSearch, subject.group);
}

void openChatRecord(ui::Screen& from, ChatRecordSubject subject) {
  ui::NavigationController* navigation = from.navigationController();
  EnterpriseContactsViewController* tab = contactsTabOf(from);
  // A navigation controller, a contacts tab and a non-empty destination ID are all needed; without
  // any of them nothing opens.
  if (!navigation || !tab || subject.destinationID.empty()) return;
  const auto& make = tab->services().openings.chatRecord;
  // A missing factory or a null result pushes nothing.
  ui::Screen* viewer = make ? make(subject) : nullptr;
  if (!viewer) return;
  // The bottom bar stays hidden while the viewer is on the stack.
  viewer->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(viewer, true);
}

}  // namespace screens
