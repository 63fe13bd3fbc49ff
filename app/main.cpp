// The desktop program: `korvexim ['korvexim://account=A&password=P&ip=HOST&port=PORT'] [--timing]`.
// The optional argument (a URL, holding "://") is a login hand-off; a second start for the same data
// folder hands it to the program already running and leaves.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/AccountSwitchRun.h"
#include "app/CallEndAtExit.h"
#include "app/CallMedia.h"
#include "app/CallRun.h"
#include "app/ClientRoot.h"
#include "app/ColleagueRun.h"
#include "app/ConsoleLines.h"
#include "app/DesktopNotices.h"
#include "app/DesktopScreenSaver.h"
#include "app/DesktopWindow.h"
#include "app/HandOffArgument.h"
#include "app/ProcessResources.h"
#include "app/ProgramFolders.h"
#include "app/ProgramLanguage.h"
#include "app/QuitRun.h"
#include "app/QuitWithWorkRun.h"
#include "app/QtAlertSounds.h"
#include "app/QtPlatform.h"
#include "app/QtReachability.h"
#include "app/ResourceFolder.h"
#include "app/ChatSendRun.h"
#include "app/GroupRun.h"
#include "app/ShortVideoRun.h"
#include "app/ScreenshotRun.h"
#include "app/SignatureRun.h"
#include "app/SingleInstance.h"
#include "app/StartupTiming.h"
#include "app/StoreWriteAtExitRun.h"
#include "app/TerminationSignals.h"
#include "app/WindowLifeCycle.h"
#include "platform/Files.h"
#include "platform/Logger.h"
#include "ui/PictureDecodeLimit.h"

namespace {

// The whole program; every object it makes, and every thread they start, is
// gone when it returns.
int runProgram(int argc, char** argv) {
  app::StartupTiming timing;
  // Before anything else: the URL may carry a password.
  std::string handOffUrl = app::takeHandOffArgument(argc, argv);
  QApplication application(argc, argv);
  // Before any thread decodes a picture: Qt's limit is the process's.
  ui::setPictureDecodeLimit();
  QApplication::setApplicationName("KorvexIM");
  // The installed desktop entry: its icon and name stand for the window.
  QGuiApplication::setDesktopFileName("korvexim");
  platform::Logger::shared().installStderr(platform::LogLevel::Warning);

  bool printTiming = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--timing") == 0) printTiming = true;
  }

  // Never a shared folder such as /tmp, where another user could make the path first.
  if (const std::optional<std::string> reason = app::missingHomeReason()) {
    std::fprintf(stderr, "korvexim: cannot start: %s\n", reason->c_str());
    return 1;
  }
  app::SingleInstance instance(platform::documentsRoot(), app::SingleInstance::runtimeFolderFromEnvironment());
  if (!instance.claim(QString::fromStdString(handOffUrl))) {
    app::printLine("handed over", "to the program already running");
    return 0;
  }

  // Held for the whole run, whatever the check above found (it may find no
  // socket to listen on, or another program's runtime folder may differ):
  // only the program that holds a folder's lock takes what a crash left there.
  const app::ProgramFolderLocks folderLocks;

  app::chooseProgramLanguage();
  // Made before the objects the exit ends, so it is there until they are gone.
  app::TerminationSignals terminationSignals;

  app::QtPlatform qtPlatform;
  app::tidyProgramFolders(qtPlatform.platform().pool, folderLocks);
  app::QtAlertSounds sounds(qtPlatform.platform().loop, qtPlatform.platform().media);
  app::CallMedia callMedia(qtPlatform.platform().loop, qtPlatform.devices());
  app::ClientRoot root(qtPlatform.platform(), &sounds);
  root.useCallMedia(callMedia.engine());
  app::useDesktopScreenSaverInhibition();
  root.connectionManager().setMilestoneListener([&](core::LoginMilestone m) {
    if (!printTiming || timing.complete()) return;
    timing.mark(m);
    if (timing.complete()) app::printLine("timing", timing.line());
  });

  app::DesktopWindow window(root);
  app::QtReachability reachability;
  app::DesktopNotices notices;
  app::WindowLifeCycle lifeCycle(window, root.appDelegate());
  root.launch(core::DesktopServices{window, reachability, window, notices});
  // Hidden: pictures of the main screen for the end-to-end checks.
  auto screenshots = app::ScreenshotRun::fromEnvironment(window, root.appDelegate());
  // Hidden: a text typed into a chat and sent, for the end-to-end check.
  auto chatSend = app::ChatSendRun::fromEnvironment(window, root.appDelegate());
  // Hidden: a video call placed or answered from a chat, for the end-to-end check.
  auto call = app::CallRun::fromEnvironment(window, root, callMedia.engine());
  // Hidden: the own signature changed through its editor, for the end-to-end check.
  auto signature = app::SignatureRun::fromEnvironment(window, root.appDelegate());
  // Hidden: a short video filmed and sent, or received and downloaded, for the end-to-end check.
  auto shortVideo = app::ShortVideoRun::fromEnvironment(window, root);
  // Hidden: a group created, watched or dissolved through its screens, for the end-to-end check.
  auto group = app::GroupRun::fromEnvironment(window, root.appDelegate());
  // Hidden: thumbnail, avatar and voice-length jobs queued as the program quits, for the end-to-end check of the exit.
  auto quitWithWork = app::QuitWithWorkRun::fromEnvironment(window, root, qtPlatform.pool());
  // Hidden: a store write running when a second signal comes, for the end-to-end check of the exit.
  auto storeWriteAtExit = app::StoreWriteAtExitRun::fromEnvironment(root.dao());
  // Hidden: the window closed, or a logout and then the window closed, for the end-to-end check of the exit.
  auto quit = app::QuitRun::fromEnvironment(window, root.appDelegate());
  // Hidden: a colleague's changes watched as they reach this window, for the end-to-end check.
  auto colleague = app::ColleagueRun::fromEnvironment(window, root.appDelegate());
  // Hidden: accounts switched through the logout and the login screen, for the end-to-end check.
  auto accountSwitch = app::AccountSwitchRun::fromEnvironment(window, root);

  core::AppDelegate& appDelegate = root.appDelegate();
  instance.onMessage([&](const QString& message) {
    window.showNormal();
    window.raise();
    window.activateWindow();
    if (!message.isEmpty()) appDelegate.applicationOpenURL(message.toStdString());
  });
  if (!handOffUrl.empty()) appDelegate.applicationOpenURL(handOffUrl);
  // Shown once a hand-off login is under way: its first steps wait anyway.
  window.makeKeyAndVisible();

  QObject::connect(&application, &QCoreApplication::aboutToQuit, [&] { appDelegate.applicationWillTerminate(); });
  int result = application.exec();
  // The exit, in this order. A signal from here on cuts it short once the
  // store's writes are done.
  terminationSignals.exitBegins();
  if (storeWriteAtExit) storeWriteAtExit->write();
  // A voice clip falls silent now; its thread lets the speaker go at once
  // and ends with the media manager.
  root.multimediaManager().playSoundStop();
  // Before anything the background work calls (the decoders, the media) is
  // destroyed: what waits is dropped, what runs is awaited.
  qtPlatform.stopBackgroundWork();
  // A call still running ends as a hang-up; its end gets at most 1 s to leave.
  app::endCallAtExit(root, app::qtLoopTurn(qtPlatform.platform().loop));
  app::printLine("exit", std::to_string(result));
  return result;
}

}  // namespace

// The threads the program let go (its own, joined, and Qt's pooled ones,
// which the application waited for as it ended) are gone in a few ms, 40 ms
// at the most seen on a loaded machine: one still there after this hangs.
constexpr std::chrono::milliseconds kLetGoThreadsHang{10000};

int main(int argc, char** argv) {
  const int result = runProgram(argc, argv);
  app::ProcessResources::waitUntilThreadsAreGone(app::ProcessResources::isLetGo, kLetGoThreadsHang);
  // Hidden: the threads still there after the program's objects are gone,
  // for the end-to-end check that nothing the program started outlives it.
  if (std::getenv("KORVEXIM_THREADS_AT_EXIT")) app::printLine("threads at exit", app::ProcessResources::otherThreads());
  return result;
}
