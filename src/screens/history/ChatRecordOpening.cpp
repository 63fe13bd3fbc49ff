#include "screens/history/ChatRecordOpening.h"

#include "screens/history/ChatRecordViewController.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/contacts/MemberPicking.h"
#include "ui/NavigationController.h"

namespace screens {

ChatRecordViewController* makeChatRecordViewer(const ChatServices& services, const ChatRecordSubject& subject) {
  return new ChatRecordViewController(services, subject.destinationID, subject.conversationType,
                                      subject.destinationName, subject.isSearch, subject.group);
}

void openChatRecord(ui::Screen& from, ChatRecordSubject subject) {
  ui::NavigationController* navigation = from.navigationController();
  EnterpriseContactsViewController* tab = contactsTabOf(from);
  if (!navigation || !tab || subject.destinationID.empty()) return;
  const auto& make = tab->services().openings.chatRecord;
  ui::Screen* viewer = make ? make(subject) : nullptr;
  if (!viewer) return;
  viewer->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(viewer, true);
}

}  // namespace screens
