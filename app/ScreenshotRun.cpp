#include "app/ScreenshotRun.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>

#include "app/ConsoleLines.h"
#include "app/DesktopWindow.h"
#include "core/AppDelegate.h"
#include "screens/chat/ChatHistoryViewController.h"
#include "shell/MainTabViewController.h"
#include "shell/QZTabBarItem.h"
#include "ui/Label.h"
#include "ui/SlidingContainer.h"

namespace app {

ScreenshotRun::ScreenshotRun(DesktopWindow& window, core::AppDelegate& appDelegate, QString folder, int unread)
    : window_(window), appDelegate_(appDelegate), folder_(std::move(folder)), unread_(unread) {
  poll_.setInterval(100);
  connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  poll_.start();
  waited_.start();
}

std::unique_ptr<ScreenshotRun> ScreenshotRun::fromEnvironment(DesktopWindow& window, core::AppDelegate& appDelegate) {
  const QString folder = qEnvironmentVariable("KORVEXIM_SCREENSHOTS");
  if (folder.isEmpty()) return nullptr;
  bool ok = false;
  int unread = qEnvironmentVariableIntValue("KORVEXIM_SCREENSHOTS_UNREAD", &ok);
  return std::make_unique<ScreenshotRun>(window, appDelegate, folder, ok ? unread : 1);
}

void ScreenshotRun::poll() {
  shell::MainTabViewController* main = window_.mainScreen();
  const bool ready = main && appDelegate_.isOnline() && window_.noticeText().isEmpty() &&
                     main->isExistenceUnreadMessage() >= unread_;
  if (!ready && waited_.elapsed() < kTimeoutMs) return;
  poll_.stop();
  if (!ready) {
    printLine("screenshots", "timed out");
    QCoreApplication::exit(1);
    return;
  }
  const bool saved = shoot();
  printUnread();
  printLine("screenshots", saved ? folder_.toStdString() : "not written");
  QCoreApplication::exit(saved ? 0 : 1);
}

// What the conversation list counts and lists, and the messages tab's badge
// after the list's recount.
void ScreenshotRun::printUnread() {
  auto* list = window_.findChild<screens::ChatHistoryViewController*>();
  shell::MainTabViewController* main = window_.mainScreen();
  if (!list || !main) return;
  const std::int32_t total = list->isExistenceUnreadMessage();
  auto* item = main->qzTabBar()->itemAtRow(0);
  const QString badge = item && item->newsDotShown() ? item->redLabel()->text() : QString("none");
  printLine("unread", "list " + std::to_string(total) + ", badge " + badge.toStdString());
  printLine("conversation list", list->rowTexts().join(" | ").toStdString());
}

bool ScreenshotRun::shoot() {
  shell::MainTabViewController* main = window_.mainScreen();
  if (!QDir().mkpath(folder_)) return false;
  const QDir dir(folder_);
  auto save = [&](const char* name) {
    // Screens draw some of their rows from queued steps and from replies that
    // take a moment (the contacts tab's pages): let those run first.
    QEventLoop settle;
    QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
    settle.exec();
    return window_.grab().save(dir.absoluteFilePath(QString(name) + ".png"));
  };
  bool saved = true;
  const char* tabs[] = {"main_messages", "main_contacts", "main_documents", "main_settings"};
  for (int tab = 0; tab < 4; ++tab) {
    main->setSelectedIndex(tab);
    saved = save(tabs[tab]) && saved;
  }
  main->setSelectedIndex(1);
  // Not animated: the picture shows the menu open, not a frame of the slide.
  window_.slidingRoot()->anchorTopViewToRight(false);
  saved = save("slide_menu_open") && saved;
  window_.slidingRoot()->resetTopView(false);
  main->setSelectedIndex(0);
  return saved;
}

}  // namespace app
