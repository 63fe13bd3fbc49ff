// A folder of the document server listing 10,000 documents (and 100
// folders whose rights are asked for), from the reply's bytes to the rows of
// the browser's level: the client reads the listing, asks the rights, posts
// it once complete, and the level takes it and reloads its table. Run from
// a Release build:
//   cmake -B build/release -DCMAKE_BUILD_TYPE=Release -DKVX_SANITIZE=OFF && cmake --build build/release
//   build/release/bench/DocumentListingBench

#include <benchmark/benchmark.h>

#include <string>

#include "QtBenchMain.h"
#include "core/AppDelegate.h"
#include "core/DocumentManager.h"
#include "core/SharedInstance.h"
#include "peer/FakeDocumentServer.h"
#include "platform/Text.h"
#include "platform/sim/SimWorld.h"
#include "screens/documents/DocumentsViewController.h"
#include "BenchScratch.h"
#include "ui/Delays.h"

namespace {

constexpr int kFiles = 10000;
constexpr int kGuardedFolders = 100;

class Account : public core::DocumentAccountSupport {
 public:
  explicit Account(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::optional<std::string> docServerIP() const override { return std::string("docs.example"); }
  std::int64_t docServerPort() const override { return 8001; }
  std::optional<std::string> ownUserID() const override { return std::string("1001"); }
  std::optional<std::filesystem::path> absoluteDocPath() const override { return folder_; }
  void addDownloadedDocument(const core::DownloadedDocument&) override {}

 private:
  std::filesystem::path folder_;
};

// The "DLSD" reply of the folder, as the server sends it.
std::string listingReply() {
  std::string xml = "<?xml version=\"1.0\" encoding=\"GB18030\"?><FSML ObjID=\"0100\" ClassID=\"102\">";
  for (int i = 0; i < kGuardedFolders; ++i)
    xml += "<FOLDER ObjID=\"g" + std::to_string(i) + "\" ClassID=\"101\" Style=\"4\" Name=\"受保护 " +
           std::to_string(i) + "\" Ace=\"1\" CreatorName=\"admin\" CreateDate=\"2015-03-02 09:30:00\"/>";
  for (int i = 0; i < kFiles; ++i)
    xml += "<FILE ObjID=\"f" + std::to_string(i) + "\" Style=\"0\" CreatorName=\"Bob\" CreateDate=\"2015-03-02 09:30:00\" "
           "ModifyDate=\"2015-03-04 17:05:09\" FileSize=\"12345\" Ver=\"1\" Ace=\"17\">报告 " +
           std::to_string(i) + ".docx</FILE>";
  xml += "</FSML>";
  return peer::FakeDocumentServer::encodeReply("DLSD", {}, {}, platform::utf8ToGb18030(xml));
}

void BM_ListingOf10000DocumentsShownByItsLevel(benchmark::State& state) {
  Scratch dir;
  platform::sim::SimWorld world{dir.path / "config"};
  ui::setRunLoop(&world.loop);
  ui::setBackgroundPool(&world.pool);
  core::AppDelegate appDelegate;
  appDelegate.setUserAccount("alice");
  appDelegate.setUserPassword("secret");
  Account account(dir.path / "Document");
  peer::FakeDocumentServer server;
  server.setAccount("alice", "secret", "R1");
  server.listenOn(world.network, "docs.example", 8001);
  core::DocumentManager manager(world.loop, world.network, world.notifications, appDelegate, account,
                                world.platform().makeSerialQueue("GCD.DocumentFileQueue"));
  core::SharedInstance<core::DocumentManager>::Registration registration(&manager);
  // Logged in once, as the browser would be by its first level.
  manager.getChildDocumentsListWithObjID("none", "101");
  world.loop.runUntilIdle();
  const std::string reply = listingReply();

  for (auto _ : state) {
    server.answerNextWith("DLSD", reply);
    auto* level = new screens::DocumentsViewController("0100", "Handbooks", "102", "17", false, world.notifications);
    level->resize(320, 480);
    level->viewDidLoad();
    level->viewWillAppear(false);
    world.loop.runUntilIdle();
    if (level->level().datasource().size() != static_cast<std::size_t>(kFiles + kGuardedFolders))
      state.SkipWithError("the listing did not show");
    level->viewWillDisappear(false);
    delete level;
  }
  state.SetItemsProcessed(state.iterations() * (kFiles + kGuardedFolders));
  ui::setBackgroundPool(nullptr);
  ui::setRunLoop(nullptr);
}
BENCHMARK(BM_ListingOf10000DocumentsShownByItsLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
