#include "screens/chat/ChatHistoryViewController.h"

#include "core/NotificationNames.h"
#include "platform/LocalizedStrings.h"
#include "shell/UnreadCounts.h"

namespace screens {

ChatHistoryViewController::ChatHistoryViewController(Services services, QWidget* parent)
    : shell::RootScreen(QString::fromStdString(platform::localized("Messages")), parent),
      services_(std::move(services)) {
  setObjectName("ChatHistoryViewController");
}

std::int32_t ChatHistoryViewController::isExistenceUnreadMessage() {
  const auto conversations = services_.conversations ? services_.conversations() : data::RecordList<data::Conversation>{};
  std::int64_t total = shell::unreadMessageCount(conversations);
  if (services_.announcements) total += shell::unreadAnnouncementCount(services_.announcements());
  QStringList lines;
  for (const auto& c : conversations)
    if (c) lines << QString("%1  (%2)").arg(QString::fromStdString(c->conversationName.value_or(
                                                  c->conversationID.value_or(""))))
                        .arg(c->unreadMsgCount);
  setBodyText(lines.join("\n"));
  const auto total32 = static_cast<std::int32_t>(total);
  services_.notifications.post(core::notifications::kUNREADMESSAGE, std::to_string(total32));
  return total32;
}

void ChatHistoryViewController::showEvent(QShowEvent* event) {
  isExistenceUnreadMessage();
  newMessages_ = services_.notifications.observe(core::notifications::kNewIMNotification,
                                                 [this](const platform::Notification&) { isExistenceUnreadMessage(); });
  shell::RootScreen::showEvent(event);
}

void ChatHistoryViewController::hideEvent(QHideEvent* event) {
  newMessages_.reset();
  shell::RootScreen::hideEvent(event);
}

}  // namespace screens
