#pragma once
#include <cstdint>
#include <functional>

#include "data/QZDAO.h"
#include "platform/NotificationCenter.h"
#include "shell/RootScreen.h"

namespace screens {

// The conversation list, root of the messages tab. For now it lists the
// conversations with their unread counts, recounted each time it is about to
// show and on every received message while shown, and posts the total
// (data::UnreadRecount's rule) for the tab bar's count.
class ChatHistoryViewController : public shell::RootScreen {
  Q_OBJECT
 public:
  struct Services {
    platform::NotificationCenter& notifications;
    std::function<data::RecordList<data::Conversation>()> conversations;
    std::function<data::RecordList<data::Announcement>()> announcements;
  };
  explicit ChatHistoryViewController(Services services, QWidget* parent = nullptr);

  // Recounts the unread total (messages plus announcements) and posts it
  // as "UNREADMESSAGE".
  std::int32_t isExistenceUnreadMessage();

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  Services services_;
  platform::ObserverToken newMessages_;
};

}  // namespace screens
