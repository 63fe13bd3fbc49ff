/*
 * Builds the program's shell window around the composition root. The constructor points the kit's
 * run loop, background pool and large received-picture decode queue at the root's platform
 * objects, and registers the incoming-call screens with both managers. The destructor undoes each
 * of these, removing the screens first. Screens come from two factories that make the login screen
 * or the main screen on demand. Each presentation, alert and status notice first goes through the
 * shell's own handling and is then echoed as a console line.
 */
#include "app/DesktopWindow.h"

#include <QIcon>
#include <QPixmap>

#include "app/ClientRoot.h"
#include "app/ConsoleLines.h"
#include "app/MainScreenServices.h"
#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/Delays.h"
#include "ui/Image.h"
#include "ui/ProgressNotice.h"
#include "ui/ReceivedPictures.h"

namespace app {

// incomingCalls_ gets the window itself as its parent and builds the call services from the root
// each time it asks for them.
DesktopWindow::DesktopWindow(ClientRoot& root, QWidget* parent)
    : shell::ShellWindow(factories(this), parent),
      root_(root),
      incomingCalls_([this]() -> QWidget* { return this; }, [this] { return makeIncomingCallServices(root_); }) {
  setWindowTitle("KorvexIM");
  setWindowIcon(QIcon(QPixmap::fromImage(ui::Image::named("app_icon").bitmap())));
  ui::setRunLoop(&root_.platform().loop);
  ui::setBackgroundPool(&root_.platform().pool);
  ui::receivedpictures::setLargeDecodeQueue(&root_.platform().largeDecodes);
  root_.conversationManager().setIncomingCallPresenter(&incomingCalls_);
  root_.usersManager().setIncomingCallPresenter(&incomingCalls_);
  // For the logout notice, true shows a progress notice with the quitting text and echoes it, and
  // false dismisses it.
  root_.setLogoutNotice([this](bool shown) {
    if (!shown) {
      ui::ProgressNotice::dismiss();
      return;
    }
    const std::string text = platform::localized(core::texts::kQuiting);
    ui::ProgressNotice::show(QString::fromStdString(text), true, this);
    printLine("notice", text);
  });
}

DesktopWindow::~DesktopWindow() {
  // These are cleared first so that no root callback reaches this window while it is being torn
  // down.
  root_.setLogoutNotice({});
  root_.conversationManager().setIncomingCallPresenter(nullptr);
  root_.usersManager().setIncomingCallPresenter(nullptr);
  // The screens go first: their last calls may still reach the kit's clock.
  setRootViewController(nullptr);
  dismissAlerts();
  // The run loop is cleared only while it is still this root's loop, so one installed elsewhere is
  // left in place.
  if (ui::runLoop() == &root_.platform().loop) ui::setRunLoop(nullptr);
  ui::setBackgroundPool(nullptr);
  ui::receivedpictures::setLargeDecodeQueue(nullptr);
}

shell::ShellWindow::Factories DesktopWindow::factories(DesktopWindow* self) {
  // Made while the window is being built; used only once it is.
  return {[self](bool fromLogout) -> ui::Screen* {
            auto* login = new screens::LoginViewController(self->root_.loginServices(), fromLogout);
            // The login screen's notices are echoed by kind: alerts as "alert", errors as "login
            // screen error", and anything else as "login screen".
            QObject::connect(login, &screens::LoginViewController::shown, login,
                             [](const QString& kind, const QString& text) {
                               const std::string line = text.toStdString();
                               if (kind == "alert")
                                 printLine("alert", line);
                               else
                                 printLine(kind == "error" ? "login screen error" : "login screen", line);
                             });
            return login;
          },
          [self] {
            return makeMainScreen(self->root_, [self] { self->root_.logout(); });
          }};
}

void DesktopWindow::presentLoginScreen(bool fromLogout) {
  shell::ShellWindow::presentLoginScreen(fromLogout);
  printLine("screen", fromLogout ? "login after logout" : "login");
}

void DesktopWindow::presentMainScreen() {
  shell::ShellWindow::presentMainScreen();
  printLine("screen", "main");
}

void DesktopWindow::showAlert(const std::string& title, const std::string& message, const std::string& button) {
  shell::ShellWindow::showAlert(title, message, button);
  printLine("alert", title + " - " + message);
}

void DesktopWindow::show(const std::string& text, core::NoticeStyle style,
                         std::optional<platform::Duration> shownFor) {
  shell::ShellWindow::show(text, style, shownFor);
  printLine(style == core::NoticeStyle::Error ? "status bar error" : "status bar", text);
}

}  // namespace app
