#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "BenchScratch.h"
#include "app/ClientRoot.h"
#include "app/DesktopWindow.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "platform/sim/SimWorld.h"
#include "support/FakeDesktop.h"
#include "ui/Device.h"

// The program in its own window, offscreen, on the simulated network beside
// the fake messaging server, which knows the account "Demo": what the screen
// benchmarks start from. `logIn` hands the program the login URL and lets
// the login run.
struct BenchProgram {
  void logIn() {
    setenv("XDG_DATA_HOME", (scratch.path / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch.path / "config").c_str(), 1);
    server.listenOn(world.network, "127.0.0.1", 6660);
    session.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
    window.makeKeyAndVisible();
    root.launch(core::DesktopServices{window, desktop, window, desktop});
    root.appDelegate().applicationOpenURL("korvexim://account=Demo&password=s3cret&ip=127.0.0.1&port=6660");
    run(2);
  }
  static void flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void run(double s) {
    world.loop.runFor(platform::seconds(s));
    flush();
  }
  // The window drawn once, as a frame on screen.
  void paint() {
    QPainter painter(&frame);
    window.render(&painter);
  }

  Scratch scratch;
  platform::sim::SimWorld world{scratch.path / "sim"};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  testsupport::FakeDesktop desktop;
  app::ClientRoot root{world.platform()};
  app::DesktopWindow window{root};
  QImage frame{ui::Device::mainScreenSize(), QImage::Format_ARGB32_Premultiplied};
};
