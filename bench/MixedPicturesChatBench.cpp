// A mixed message of many picture pieces (up to the body reader's bound of
// File pieces), received from a colleague in the program's window,
// offscreen, against the fake messaging and file servers on the simulated
// world; each picture a small PNG on the file server. Steps, as a person
// meets them:
// - "open": the chat opened from its row in the Messages tab, drawn (the
//   row measured and built, its pictures' downloads asked for);
// - "files": three virtual seconds in which the downloads finish and the
//   thumbnails are decoded, drawn (each arrival updates the row);
// - "rechat": the chat's rows built again where it stands (as a new message
//   does), drawn;
// - "tap": a picture of the row tapped, the picture viewer drawn over the
//   chat and closed (pictures only).
// For each: "<step>_ms", the main thread's processor time (the test
// thread's, less the pool's work and the serial queues' queued tasks, which
// the simulated world runs on the same thread), and "<step>_MB", the
// resident set's peak over the step above what it was at its start. Also
// "row_builds" and "row_measures": how often the mixed row was built and
// measured over the three steps. The run fails when the row does not show
// every thumbnail at the end.
// Run from a Release build:
//   cmake --build build/release --target MixedPicturesChatBench && build/release/bench/MixedPicturesChatBench
#include <benchmark/benchmark.h>
#include <time.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <fstream>
#include <string>

#include "BenchProgram.h"
#include "QtBenchMain.h"
#include "peer/FakeFileServer.h"
#include "peer/FakeMessageCenter.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/messages/rows/MixTableViewCell.h"
#include "shell/MP_ImageBrowser.h"
#include "shell/MainTabViewController.h"
#include "ui/Animations.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The processor time of work the simulated world runs on the test's thread
// in place of the program's other threads.
double offMainSeconds = 0;
int offMainDepth = 0;
struct OffMain {
  double began = 0;
  OffMain() {
    if (offMainDepth++ == 0) began = threadSeconds();
  }
  ~OffMain() {
    if (--offMainDepth == 0) offMainSeconds += threadSeconds() - began;
  }
};

class MeteredPool : public platform::GlobalPool {
 public:
  explicit MeteredPool(platform::GlobalPool& inner) : inner_(inner) {}
  void run(std::function<void()> work, std::function<void()> completion) override {
    inner_.run(
        [work = std::move(work)] {
          OffMain scope;
          if (work) work();
        },
        std::move(completion));
  }

 private:
  platform::GlobalPool& inner_;
};

class MeteredQueue : public platform::SerialQueue {
 public:
  explicit MeteredQueue(std::unique_ptr<platform::SerialQueue> inner) : inner_(std::move(inner)) {}
  void async(std::function<void()> task) override {
    inner_->async([task = std::move(task)] {
      OffMain scope;
      task();
    });
  }
  void sync(const std::function<void()>& task) override { inner_->sync(task); }
  bool isCurrent() const override { return inner_->isCurrent(); }

 private:
  std::unique_ptr<platform::SerialQueue> inner_;
};

class MeteredLargeDecodes : public platform::LargeDecodeQueue {
 public:
  explicit MeteredLargeDecodes(platform::LargeDecodeQueue& inner) : inner_(inner) {}
  void run(Asker asker, std::function<void()> work, std::function<void()> completion) override {
    inner_.run(
        asker,
        [work = std::move(work)] {
          OffMain scope;
          if (work) work();
        },
        std::move(completion));
  }

 private:
  platform::LargeDecodeQueue& inner_;
};

double statusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  return 0;
}

struct Cost {
  double mainMs = 0;
  double addedMB = 0;
};

class Meter {
 public:
  void start() {
    // "5" resets the resident set's high-water mark to what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    rss_ = statusKilobytes("VmRSS");
    offMain_ = offMainSeconds;
    main_ = threadSeconds();
  }
  Cost stop() const {
    const double spent = threadSeconds() - main_;
    return {(spent - (offMainSeconds - offMain_)) * 1000, std::max(0.0, statusKilobytes("VmHWM") - rss_) / 1024};
  }

 private:
  double main_ = 0, offMain_ = 0, rss_ = 0;
};

// Words of ordinary length, `count` characters in all.
std::string words(std::size_t count) {
  static const std::string text = "the quarterly figures are attached and the meeting moves to Thursday ";
  std::string out;
  while (out.size() < count) out += text;
  out.resize(count);
  return out;
}

std::string pngBytes(int i) {
  QImage small(90, 60, QImage::Format_RGB32);
  small.fill(QColor::fromHsv(i * 7 % 360, 160, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  small.save(&buffer, "PNG");
  return bytes.toStdString();
}

// The program logged in, Zhang Wei's mixed message of `pictures` picture
// pieces received (a plain text for none), their files on the file server.
// Of the other kinds of pieces: `files` file pieces instead, each after a
// text of 4,000 characters when `texts`.
enum class Pieces { Pictures, Files, TextsAndFiles };
struct Program {
  explicit Program(int pictures, Pieces kind = Pieces::Pictures) {
    setenv("XDG_DATA_HOME", (scratch.path / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch.path / "config").c_str(), 1);
    server.listenOn(world.network, "127.0.0.1", 6660);
    session.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
    session.onLoggedIn = [this](const std::string&) { center.announceWaiting(); };
    files.listen(world.network, "127.0.0.1", 6663);
    std::string body = R"(<VKF><Font name="Sans" size="13" clr="0" flags="1" />)";
    for (int i = 0; i < pictures && kind != Pieces::Pictures; ++i) {
      if (kind == Pieces::TextsAndFiles) body += "<Text>" + words(4000) + "</Text>";
      body += R"(<File name="report)" + std::to_string(i) +
              R"(.pdf" size="52000" fshost="FileServer_Default" filetype="0" type="1">report)" + std::to_string(i) +
              ".pdf;DOC-" + std::to_string(i) + "</File>";
    }
    for (int i = 0; i < pictures && kind == Pieces::Pictures; ++i) {
      const std::string name = "shot" + std::to_string(i) + ".png";
      const std::string fileID = "PIC-MIX-" + std::to_string(i);
      const std::string bytes = pngBytes(i);
      files.putFile(fileID, name, bytes);
      body += R"(<File name=")" + name + R"(" size=")" + std::to_string(bytes.size()) +
              R"(" fshost="FileServer_Default" filetype="262144" type="1">)" + name + ";" + fileID + "</File>";
    }
    body += "</VKF>";
    window.makeKeyAndVisible();
    root.launch(core::DesktopServices{window, desktop, window, desktop});
    root.appDelegate().applicationOpenURL("korvexim://account=Demo&password=s3cret&ip=127.0.0.1&port=6660");
    run(2);
    peer::PeerMessage m;
    m.id = "MIX-1";
    m.ack = "ACK-MIX-1";
    m.dataPath = "/data/MIX-1";
    m.sender = "zhangwei";
    m.senderName = "Zhang Wei";
    m.contentType = "Text/Vkf";
    // None: a plain text, what the other figures are compared with.
    m.body = pictures > 0 ? body : peer::PeerMessage::vkfText("See you at the meeting on Thursday.");
    center.deliver(m);
    run(1);
    window.mainScreen()->setSelectedIndex(0);
    flush();
  }
  ~Program() { flush(); }

  static void flush() { BenchProgram::flush(); }
  void run(double s) {
    world.loop.runFor(platform::seconds(s));
    flush();
  }
  void paint() {
    QPainter painter(&frame);
    window.render(&painter);
  }
  ui::NavigationController* messagesTab() { return window.mainScreen()->navigationControllerAt(0); }
  screens::ChatDetailViewController* openChat() {
    auto* list = qobject_cast<screens::ChatHistoryViewController*>(messagesTab()->viewControllers().front());
    const auto& rows = list->model()->conversations();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->conversationID == "zhangwei") list->tableView()->tapRowAtIndexPath({0, static_cast<int>(i) + 1});
    flush();
    return qobject_cast<screens::ChatDetailViewController*>(messagesTab()->topViewController());
  }
  // A tap on the row's pictures: the viewer opens over the chat, is drawn, and closed.
  void tapPicture(screens::ChatDetailViewController& chat) {
    auto index = chat.model().messageArray().indexOfMessageID("MIX-1");
    if (!index) return;
    const ui::IndexPath path{0, static_cast<int>(*index)};
    chat.tableView()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    flush();
    auto* row = qobject_cast<screens::MixTableViewCell*>(chat.tableView()->cellForRowAtIndexPath(path));
    if (!row) return;
    row->activate();
    flush();
    run(1);
    paint();
    if (auto* viewer = window.findChild<shell::MP_ImageBrowser*>("ChatImageBrowser")) {
      viewerPages = viewer->numberOfPages();
      viewer->dismiss();
      run(1);
    }
  }
  int viewerPages = 0;

  // The pictures the mixed row shows that are thumbnails, not the placeholder.
  int thumbnailsShown(screens::ChatDetailViewController& chat) {
    auto index = chat.model().messageArray().indexOfMessageID("MIX-1");
    if (!index) return -1;
    auto* row = qobject_cast<screens::MixTableViewCell*>(chat.tableView()->cellForRowAtIndexPath({0, int(*index)}));
    if (!row) return -1;
    int shown = 0;
    for (const ui::Image& picture : row->imagesArray()) shown += picture.size() == QSizeF(90, 60);
    return shown;
  }

  ui::ScopedAnimationsOff animationsOff;
  Scratch scratch;
  platform::sim::SimWorld world{scratch.path / "sim"};
  MeteredPool pool{world.pool};
  MeteredLargeDecodes largeDecodes{world.largeDecodes};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  peer::FakeMessageCenter center{server};
  peer::FakeFileServer files;
  testsupport::FakeDesktop desktop;
  app::ClientRoot root{[this] {
    platform::Platform p = world.platform();
    return platform::Platform{p.loop, pool, largeDecodes, p.network, p.http, p.webSockets, p.secrets,
                              p.notifications, p.preferences, p.media,
                              [make = p.makeSerialQueue](const std::string& label) -> std::unique_ptr<platform::SerialQueue> {
                                return std::make_unique<MeteredQueue>(make(label));
                              }};
  }()};
  app::DesktopWindow window{root};
  QImage frame{ui::Device::mainScreenSize(), QImage::Format_ARGB32_Premultiplied};
};

// The three steps of a program whose message has `count` pieces of `kind`.
void runSteps(benchmark::State& state, int count, Pieces kind) {
  for (auto _ : state) {
    Program p(count, kind);
    Meter meter;
    meter.start();
    screens::ChatDetailViewController* chat = p.openChat();
    if (!chat) {
      state.SkipWithError("the chat did not open");
      break;
    }
    p.paint();
    const Cost open = meter.stop();
    meter.start();
    p.run(3);
    p.paint();
    const Cost files = meter.stop();
    meter.start();
    chat->tableView()->reloadData();
    Program::flush();
    p.paint();
    const Cost rechat = meter.stop();
    meter.start();
    if (kind == Pieces::Pictures) p.tapPicture(*chat);
    const Cost tap = meter.stop();
    state.SetIterationTime((open.mainMs + files.mainMs + rechat.mainMs + tap.mainMs) / 1000);
    state.counters["open_ms"] = open.mainMs;
    state.counters["open_MB"] = open.addedMB;
    state.counters["files_ms"] = files.mainMs;
    state.counters["files_MB"] = files.addedMB;
    state.counters["rechat_ms"] = rechat.mainMs;
    state.counters["rechat_MB"] = rechat.addedMB;
    state.counters["tap_ms"] = tap.mainMs;
    state.counters["tap_MB"] = tap.addedMB;
    state.counters["row_measures"] = static_cast<double>(chat->rowHeights().measuredCount());
    state.counters["row_builds"] = static_cast<double>(chat->builtMessageRows());
    if (kind == Pieces::Pictures && count > 0 && p.thumbnailsShown(*chat) != count)
      state.SkipWithError("the row does not show every thumbnail");
    if (kind == Pieces::Pictures && count > 0 && p.viewerPages != count)
      state.SkipWithError("the viewer does not show every picture");
  }
}

void BM_MixedPicturesChat(benchmark::State& state) {
  runSteps(state, static_cast<int>(state.range(0)), Pieces::Pictures);
}
BENCHMARK(BM_MixedPicturesChat)
    ->Arg(0)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// File pieces at the same counts, alone and each after a long text.
void BM_MixedFilesChat(benchmark::State& state) {
  runSteps(state, static_cast<int>(state.range(0)), state.range(1) ? Pieces::TextsAndFiles : Pieces::Files);
}
BENCHMARK(BM_MixedFilesChat)
    ->ArgsProduct({{50, 100, 200}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
