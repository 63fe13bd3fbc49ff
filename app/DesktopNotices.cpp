/*
 * Posts local notices through the desktop notification service on the session bus, and falls back
 * to a "notice" line on standard output when no service answers or the call fails. Each post
 * records the badge count and sends Notify without waiting. Each returned notification ID is kept
 * in shown_ so that cancelAll can close it later.
 */
#include "app/DesktopNotices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "app/ConsoleLines.h"
#include "app/SessionBusService.h"

namespace app {

namespace {
constexpr const char* kNoticesService = "org.freedesktop.Notifications";
constexpr const char* kNoticesPath = "/org/freedesktop/Notifications";
}  // namespace

void DesktopNotices::postNow(const std::string& text, int badge) {
  badge_ = badge;
  if (!sessionServiceAnswers(kNoticesService)) {
    printLine("notice", text);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(kNoticesService, kNoticesPath, kNoticesService, "Notify");
  call << QString("KorvexIM") << 0u << QString() << QString("KorvexIM") << QString::fromStdString(text)
       << QStringList() << QVariantMap() << -1;
  // The watcher and its reply handler are parented to context_, so an answer that arrives after
  // this object is gone is not delivered.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), &context_);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context_, [this, watcher, text] {
    QDBusPendingReply<unsigned> reply = *watcher;
    if (reply.isError())
      printLine("notice", text);
    else
      shown_.push_back(reply.value());
    // Deletion is deferred because the watcher is still emitting finished at this point.
    watcher->deleteLater();
  });
}

void DesktopNotices::cancelAll() {
  if (shown_.empty()) return;
  if (sessionServiceAnswers(kNoticesService)) {
    for (unsigned id : shown_) {
      QDBusMessage call =
          QDBusMessage::createMethodCall(kNoticesService, kNoticesPath, kNoticesService, "CloseNotification");
      call << id;
      QDBusConnection::sessionBus().asyncCall(call);
    }
  }
  // The IDs are dropped even when no service answers, so those notices are never closed later.
  shown_.clear();
}

}  // namespace app
