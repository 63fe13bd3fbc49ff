#include "app/CallRun.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <ctime>

#include "app/ClientRoot.h"
#include "app/ConsoleLines.h"
#include "app/DesktopWindow.h"
#include "app/HiddenRunSteps.h"
#include "app/MainScreenServices.h"
#include "app/ProcessResources.h"
#include "app/VoiceClipAndPicture.h"
#include "core/AppDelegate.h"
#include "platform/gst/GstPeerConnection.h"
#include "screens/calls/CallScreenWidget.h"
#include "screens/calls/CallViews.h"
#include "screens/calls/RTCViewController.h"
#include "screens/chat/ChatDestination.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "shell/MainTabViewController.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace app {

namespace {

constexpr int kVideoCallItem = 3;  // the chat board's video call
constexpr int kBrightChannel = 60;  // a test pattern has pixels brighter than coding noise on black
constexpr int kSteadyMs = 1000;     // the far picture shows this long before it is saved

std::string hexColour(unsigned colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", colour & 0xFFFFFFu);
  return text;
}

bool hasBrightPixel(const QImage& picture) {
  for (int y = 0; y < picture.height(); y += 4)
    for (int x = 0; x < picture.width(); x += 4) {
      const QRgb p = picture.pixel(x, y);
      if (qRed(p) > kBrightChannel || qGreen(p) > kBrightChannel || qBlue(p) > kBrightChannel) return true;
    }
  return false;
}

// The processor time the whole program has taken, in milliseconds.
long long processorMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

CallRun::CallRun(DesktopWindow& window, ClientRoot& root, platform::gst::GstPeerConnectionFactory& media, bool calling,
                 std::string peer, QString shots, int holdSeconds, int rounds)
    : window_(window),
      root_(root),
      media_(media),
      calling_(calling),
      peer_(std::move(peer)),
      shots_(std::move(shots)),
      holdMs_(holdSeconds * 1000),
      rounds_(std::max(1, rounds)) {
  poll_.setInterval(100);
  connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  poll_.start();
  waited_.start();
}

CallRun::~CallRun() = default;

std::unique_ptr<CallRun> CallRun::fromEnvironment(DesktopWindow& window, ClientRoot& root,
                                                  platform::gst::GstPeerConnectionFactory& media) {
  const QString order = qEnvironmentVariable("KORVEXIM_CALL");
  const qsizetype bar = order.indexOf('|');
  if (bar <= 0 || bar + 1 >= order.size()) return nullptr;
  const QString role = order.left(bar);
  if (role != "call" && role != "answer") return nullptr;
  return std::make_unique<CallRun>(window, root, media, role == "call", order.mid(bar + 1).toStdString(),
                                   qEnvironmentVariable("KORVEXIM_CALL_SHOTS"),
                                   qEnvironmentVariableIntValue("KORVEXIM_CALL_SECONDS"),
                                   qEnvironmentVariableIntValue("KORVEXIM_CALL_ROUNDS"));
}

QString CallRun::releasedMark(int round) { return QString("call_released_%1").arg(round); }
QString CallRun::seenMark(int round) { return QString("call_seen_%1").arg(round); }

unsigned CallRun::meanColour(const QImage& picture) {
  unsigned long long r = 0, g = 0, b = 0, n = 0;
  for (int y = 0; y < picture.height(); y += 2)
    for (int x = 0; x < picture.width(); x += 2) {
      const QRgb p = picture.pixel(x, y);
      r += static_cast<unsigned>(qRed(p));
      g += static_cast<unsigned>(qGreen(p));
      b += static_cast<unsigned>(qBlue(p));
      ++n;
    }
  if (n == 0) return 0;
  return static_cast<unsigned>(((r / n) << 16) | ((g / n) << 8) | (b / n));
}

void CallRun::poll() {
  bool done = false;
  switch (step_) {
    case Step::Open: done = open(); break;
    case Step::Start: done = start(); break;
    case Step::Accept: done = accept(); break;
    case Step::Talk: done = talk(); break;
    case Step::HangUp: done = hangUp(); break;
    case Step::Ended: done = ended(); break;
    case Step::Media: done = false; break;  // the exercise ends the run
  }
  if (done) {
    waited_.restart();
    return;
  }
  if (waited_.elapsed() >= kStepHangMs) finish(1, "timed out " + state());
}

// What the window shows of the call, for a step that did not come.
std::string CallRun::state() const {
  std::string text = "(chat " + std::string(shownChat(window_) ? "shown" : "not shown");
  QWidget* view = shownCallView();
  text += ", call view " + (view ? view->metaObject()->className() + std::string() : std::string("none"));
  if (auto* video = shownVideoView()) {
    const QImage& far = video->remoteVideoView()->picture();
    const QImage& own = video->localVideoView()->picture();
    text += ", far picture " + std::to_string(far.width()) + "x" + std::to_string(far.height()) + " " +
            hexColour(meanColour(far)) + ", own picture " + std::to_string(own.width()) + "x" +
            std::to_string(own.height());
  }
  return text + ", " + std::to_string(media_.elementsPlaying()) + " media elements playing, " +
         ProcessResources::now().line() + ")";
}

QWidget* CallRun::shownCallView() const {
  QWidget* screen = nullptr;
  if (calling_) {
    if (auto* chat = shownChat(window_)) screen = chat->shownCallScreen();
  } else if (auto* incoming = window_.incomingCalls().current()) {
    screen = incoming->shownCallScreen();
  }
  auto* widget = qobject_cast<screens::CallScreenWidget*>(screen);
  return widget ? widget->shownView() : nullptr;
}

screens::VideoCallView* CallRun::shownVideoView() const {
  return qobject_cast<screens::VideoCallView*>(shownCallView());
}

// The peer's chat, pushed as its conversation row would, once online with
// the call address known.
bool CallRun::open() {
  shell::MainTabViewController* main = window_.mainScreen();
  if (!main || !root_.appDelegate().isOnline() || !window_.noticeText().isEmpty()) return false;
  main->setSelectedIndex(0);
  auto* nav = messagesTab(window_);
  if (!nav) return false;
  if (!shownChat(window_))
    nav->pushViewController(new screens::ChatDetailViewController(
                                makeChatServices(root_), screens::ChatDestination::make(peer_, 0, peer_, false)),
                            false);
  auto* chat = shownChat(window_);
  auto* area = chat ? qobject_cast<screens::DetailChatToolView*>(chat->inputArea()) : nullptr;
  if (!area || !area->callItemsEnabled()) return false;
  const ProcessResources before = ProcessResources::now();
  baselineUdp_ = before.udpSockets;
  baselineThreads_ = before.mediaThreads;
  printLine("call", "before the calls: " + before.line());
  printLine("call", "opened the chat with " + peer_);
  step_ = calling_ ? Step::Start : Step::Accept;
  return true;
}

// The board's video call, tapped; a later call once the answering side has
// released the one before (it leaves a mark in the pictures' folder).
bool CallRun::start() {
  if (round_ > 1 && !QFileInfo::exists(QDir(shots_).absoluteFilePath(releasedMark(round_ - 1)))) return false;
  auto* chat = shownChat(window_);
  auto* area = chat ? qobject_cast<screens::DetailChatToolView*>(chat->inputArea()) : nullptr;
  if (!area) return false;
  if (area->attachmentItems().size() <= kVideoCallItem) tap(area->attachmentButton());
  if (area->attachmentItems().size() <= kVideoCallItem) return false;
  tap(area->attachmentItems()[kVideoCallItem]);
  placed_.start();
  printLine("call", "placed a video call to " + peer_);
  step_ = Step::Talk;
  return true;
}

// The incoming-call view, saved and accepted.
bool CallRun::accept() {
  auto* callee = qobject_cast<screens::CalleeView*>(shownCallView());
  if (!callee) return false;
  printLine("call", "ringing");
  if (round_ == 1 && !save("call_ringing.png")) {
    finish(1, "picture not written");
    return true;
  }
  tap(callee->acceptButton());
  printLine("call", "accepted");
  step_ = Step::Talk;
  return true;
}

// The far end's picture, shown steadily for a while, then saved.
bool CallRun::talk() {
  // A later round may end before this side saw the far picture steadily.
  if (round_ > 1 && !calling_ && !shownCallView() && steady_.isValid()) {
    step_ = Step::Ended;
    return true;
  }
  auto* video = shownVideoView();
  if (!video || !hasBrightPixel(video->remoteVideoView()->picture()) || video->localVideoView()->picture().isNull()) {
    steady_.invalidate();
    return false;
  }
  if (placed_.isValid()) {
    printLine("call", "set-up to the first far picture " + std::to_string(placed_.elapsed()) + " ms");
    placed_.invalidate();
  }
  if (!steady_.isValid()) steady_.start();
  if (steady_.elapsed() < kSteadyMs) return false;
  // The far end's sound is heard too (the test tone is loud).
  const long loud = media_.newest() ? media_.newest()->loudSoundReceived() : 0;
  if (loud < 5) return false;
  printLine("call", "far sound " + std::to_string(loud) + " loud buffers");
  printLine("call", "far picture " + hexColour(meanColour(video->remoteVideoView()->picture())));
  printLine("call", "own picture " + hexColour(meanColour(video->localVideoView()->picture())));
  if (round_ == 1 && !save(calling_ ? "call_caller.png" : "call_answerer.png")) {
    finish(1, "picture not written");
    return true;
  }
  // The calling side hangs up only once this side had its media too: on a
  // loaded machine its pictures may come well after the caller's.
  if (!calling_ && !shots_.isEmpty()) {
    QDir().mkpath(shots_);
    QFile mark(QDir(shots_).absoluteFilePath(seenMark(round_)));
    mark.open(QIODevice::WriteOnly);
  }
  talking_.start();
  processorAtTalk_ = processorMs();
  step_ = calling_ ? Step::HangUp : Step::Ended;
  return true;
}

// Hung up once the other side has its picture and sound too and the call has run its time.
// The last call of several first goes over to audio only: the camera and
// the video encoder stop and stay stopped while the sound goes on.
bool CallRun::hangUp() {
  if (!QFileInfo::exists(QDir(shots_).absoluteFilePath(seenMark(round_)))) return false;
  if (talking_.elapsed() < holdMs_) return false;
  if (auto* video = shownVideoView(); video && rounds_ > 1 && round_ == rounds_ && !switched_) {
    loudAtSwitch_ = media_.newest() ? media_.newest()->loudSoundReceived() : 0;
    tap(video->videoButton());
    switched_ = true;
    switchedAt_.start();
    return false;
  }
  if (switched_) {
    auto* audio = qobject_cast<screens::AudioCallView*>(shownCallView());
    auto* connection = media_.newest();
    if (!audio || !connection || switchedAt_.elapsed() < 1500) return false;
    if (connection->isPlaying("videocapture") || connection->isPlaying("videoencoder")) {
      finish(1, "the camera or the video encoder still plays after the switch to audio");
      return true;
    }
    if (connection->loudSoundReceived() <= loudAtSwitch_ + 5) return false;
    printLine("call", "switched to audio: camera and video encoder stopped, sound goes on");
    tap(audio->hangUpButton());
  } else {
    auto* video = shownVideoView();
    if (!video) return false;
    tap(video->hangUpButton());
  }
  printLine("call", "hung up");
  step_ = Step::Ended;
  return true;
}

// Back in the chat, the call screen gone and no capture element playing.
bool CallRun::ended() {
  if (!talkReported_ && !shownCallView()) {
    talkReported_ = true;
    printLine("call", "talked " + std::to_string(talking_.elapsed()) + " ms, processor " +
                          std::to_string(processorMs() - processorAtTalk_) + " ms");
  }
  auto* chat = shownChat(window_);
  if (!chat || chat->shownCallScreen() || window_.incomingCalls().current()) return false;
  if (media_.elementsPlaying() != 0 || media_.alive() != 0) return false;
  // Every socket and thread of the call's media is gone again.
  const ProcessResources now = ProcessResources::now();
  if (now.udpSockets != baselineUdp_ || now.mediaThreads != baselineThreads_) return false;
  printLine("call", "round " + std::to_string(round_) + " released: " + now.line());
  if (!calling_ && !shots_.isEmpty()) {
    QDir().mkpath(shots_);
    QFile mark(QDir(shots_).absoluteFilePath(releasedMark(round_)));
    mark.open(QIODevice::WriteOnly);
  }
  if (round_ < rounds_) {
    ++round_;
    talkReported_ = false;
    steady_.invalidate();
    step_ = calling_ ? Step::Start : Step::Accept;
    return true;
  }
  printLine("call", "back in the chat, capture stopped " + state());
  // Last, the other kinds of media thread come and go before the program quits.
  step_ = Step::Media;
  lastMedia_ = std::make_unique<VoiceClipAndPicture>(root_, [this](bool ok, const std::string& line) {
    printLine("call", line);
    finish(ok ? 0 : 1, ok ? "done" : "media failed");
  });
  lastMedia_->start();
  return true;
}

bool CallRun::save(const QString& name) { return saveWindow(window_, shots_, name); }

void CallRun::finish(int status, const std::string& line) {
  poll_.stop();
  printLine("call", line);
  QCoreApplication::exit(status);
}

}  // namespace app
