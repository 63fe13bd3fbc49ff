#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <string>

#include "ProgramFixture.h"
#include "screens/login/LoginViewController.h"
#include "ui/AlertView.h"
#include "ui/ProgressNotice.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

namespace apptest {

// The person clicks into the field and types, key by key.
inline void typeInto(ui::TextField* field, const QString& text) {
  uitest::tap(field->lineEdit());
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(field->lineEdit(), &press);
  }
}

// The progress notice shown: "<kind>: <text>", or empty.
inline std::string currentNotice() {
  ui::ProgressNotice* n = ui::ProgressNotice::current();
  if (!n) return {};
  const char* kind = n->kind() == ui::ProgressNotice::Kind::Progress  ? "progress"
                     : n->kind() == ui::ProgressNotice::Kind::Success ? "success"
                                                                      : "error";
  return std::string(kind) + ": " + n->status().toStdString();
}

// The program's window and composition root on the simulated world, with a
// fake messaging server at the built-in default address and port; the test
// sets the remembered preferences first, then launches, and the login
// screen comes up as at the program's start.
class LoginScreenTest : public ::testing::Test {
 protected:
  LoginScreenTest() {
    server.listenOn(world.network, "127.0.0.1", 6660);
    session.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
  }
  ~LoginScreenTest() override {
    window.dismissAlerts();
    flush();
  }

  static void flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void launch() {
    window.makeKeyAndVisible();
    QApplication::setActiveWindow(&window);
    root.launch(core::DesktopServices{window, desktop, window, desktop});
    flush();
  }
  void run(double s) {
    world.loop.runFor(platform::seconds(s));
    flush();
  }
  screens::LoginViewController& login() { return *window.loginViewController(); }

  static void type(ui::TextField* field, const QString& text) { typeInto(field, text); }
  static std::string notice() { return currentNotice(); }
  // The alerts in the window as "title - message", and taps their button.
  std::vector<std::string> takeAlerts() {
    std::vector<std::string> shown;
    for (const auto& [title, message] : window.alerts()) shown.push_back(title + " - " + message);
    for (ui::AlertView* a : ui::AlertView::visibleAlerts()) a->tapButtonAtIndex(a->cancelButtonIndex());
    flush();
    return shown;
  }

  ui::ScopedAnimationsOff animationsOff;
  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path()};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  testsupport::FakeDesktop desktop;  // reachability and local notices
  app::ClientRoot root{world.platform()};
  app::DesktopWindow window{root};
};

}  // namespace apptest
