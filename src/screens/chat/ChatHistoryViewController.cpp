#include "screens/chat/ChatHistoryViewController.h"

#include <QStringList>

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/UnreadRecount.h"
#include "platform/LocalizedStrings.h"

namespace screens {

ChatHistoryViewController::ChatHistoryViewController(Services services, QWidget* parent)
    : shell::RootScreen(QString::fromStdString(platform::localized(core::texts::kTabMessages)), parent),
      services_(std::move(services)) {
  setObjectName("ChatHistoryViewController");
}

std::int32_t ChatHistoryViewController::isExistenceUnreadMessage() {
  const auto conversations = services_.conversations ? services_.conversations() : data::RecordList<data::Conversation>{};
  const auto announcements = services_.announcements ? services_.announcements() : data::RecordList<data::Announcement>{};
  QStringList lines;
  for (const auto& c : conversations)
    if (c) lines << QString("%1  (%2)").arg(QString::fromStdString(c->conversationName.value_or(
                                                  c->conversationID.value_or(""))))
                        .arg(c->unreadMsgCount);
  setBodyText(lines.join("\n"));
  const std::int32_t total = data::UnreadRecount::total(conversations, announcements);
  data::UnreadRecount::postUnreadMessage(services_.notifications, total);
  return total;
}

void ChatHistoryViewController::viewWillAppear(bool animated) {
  shell::RootScreen::viewWillAppear(animated);
  isExistenceUnreadMessage();
  newMessages_ = services_.notifications.observe(core::notifications::kNewIMNotification,
                                                 [this](const platform::Notification&) { isExistenceUnreadMessage(); });
}

void ChatHistoryViewController::viewWillDisappear(bool animated) {
  shell::RootScreen::viewWillDisappear(animated);
  newMessages_.reset();
}

}  // namespace screens
