/*
 * Shared fixture for the file client's tests. RecordingContext plays the data layer, the fake file
 * server listens on the simulated network, and every file notification is captured in posted
 * together with whether it arrived on the file queue. The constructor installs a makeSerialQueue
 * hook before building the FileManager, so fileQueue points at the queue the manager itself
 * creates. settle() advances simulated time, which lets queued commands, timer ticks and server
 * replies all run. The helpers filter captured notices and server commands, read transfer state,
 * and name the local files.
 */
#pragma once
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/FileManager.h"
#include "core/NotificationNames.h"
#include "peer/FakeFileServer.h"
#include "platform/sim/SimWorld.h"
#include "support/TempDir.h"

namespace filetest {

namespace fs = std::filesystem;

// The fake server listens at this host and port, and RecordingContext reports the same pair to the
// manager as its login server and file-server port.
inline constexpr char kHost[] = "im.example.test";
inline constexpr std::uint16_t kPort = 6663;

// The data layer's side, recording what the client asks of it.
class RecordingContext : public core::FileManagerContext {
 public:
  std::optional<std::string> host = std::string(kHost);
  std::int64_t port = kPort;
  std::optional<fs::path> folder;
  // stored keeps every record the manager adds, in order. notices keeps every finished-download
  // name, including nullopt.
  std::vector<core::FileTransferRecord> stored;
  std::vector<std::optional<std::string>> notices;
  // The store's sizes of completed downloads, by guid.
  std::map<std::string, std::uint64_t> recorded;

  std::optional<std::string> loginServerIP() const override { return host; }
  std::int64_t fileServerPort() const override { return port; }
  std::optional<fs::path> absoluteFilePath() const override { return folder; }
  void addAttachmentWith(const core::FileTransferRecord& a) override { stored.push_back(a); }
  void showFinishDownloadAttchement(const std::optional<std::string>& name) override { notices.push_back(name); }
  // An unknown guid yields nullopt, so a missing entry stays distinct from a recorded size of 0.
  std::optional<std::uint64_t> recordedDownloadSize(const std::string& guid) const override {
    const auto found = recorded.find(guid);
    return found == recorded.end() ? std::nullopt : std::optional<std::uint64_t>(found->second);
  }
};

struct Posted {
  std::string name;
  std::any object;
  bool onFileQueue = false;
  // std::any_cast throws std::bad_any_cast when the notice carries something else, such as the
  // guid string that the information notice carries.
  core::FileTransferRecord record() const { return std::any_cast<core::FileTransferRecord>(object); }
};

// Each byte is the low 8 bits of the next mt19937 output. The same (n, seed) therefore always
// gives the same bytes, and different seeds give files the tests can tell apart.
inline std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

// Binary mode keeps the bytes untranslated, and any existing file is overwritten.
inline void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A missing file yields an empty string, because the stream fails before any byte is read.
inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file client on the simulated network with the fake file server at the
// messaging server's address, a signed-in account's file folder and every
// file notification recorded with the thread it came on.
class FileManagerTest : public ::testing::Test {
 protected:
  FileManagerTest() {
    context.folder = dir.path() / "alice" / "File";
    fs::create_directories(*context.folder);
    // Uploads are refused while the user is offline, so the fixture starts online.
    appDelegate.setUserStatus(core::UserStatusOnline);
    server.listen(world.network, kHost, kPort);
    platform::Platform p = world.platform();
    // The hook records every label and keeps the last queue made in fileQueue. The observers below
    // call fileQueue->isCurrent(), so the hook has to be set before the manager is built.
    p.makeSerialQueue = [this](const std::string& label) -> std::unique_ptr<platform::SerialQueue> {
      queueLabels.push_back(label);
      auto q = std::make_unique<platform::sim::SimSerialQueue>(world.loop, label);
      fileQueue = q.get();
      return q;
    };
    manager = std::make_unique<core::FileManager>(p, appDelegate, context);
    namespace n = core::notifications;
    // Each of the six file notifications gets an observer, and tokens keeps each subscription
    // alive.
    for (const char* name : {n::kNoticationFileInfoGetData, n::kNoticationFileGettingData, n::kNoticationFileGetData,
                             n::kNoticationFileGetDataFail, n::kNoticationFileUploadData,
                             n::kNoticationFileUploadFail}) {
      tokens.push_back(world.notifications.observe(name, [this](const platform::Notification& note) {
        posted.push_back(Posted{note.name, note.object, fileQueue->isCurrent()});
      }));
    }
  }

  // The observers go first, so nothing posted during the manager's teardown lands in posted. The
  // manager is then destroyed while world, context and appDelegate still exist.
  ~FileManagerTest() override {
    tokens.clear();
    manager.reset();
  }

  // Long enough for any exchange of these tests; the send timer ticks on the way.
  void settle() { world.loop.runFor(std::chrono::seconds(2)); }

  std::vector<Posted> named(const std::string& name) const {
    std::vector<Posted> out;
    for (const auto& p : posted)
      if (p.name == name) out.push_back(p);
    return out;
  }

  std::vector<core::KvxCommand> serverGot(const std::string& verb) const {
    std::vector<core::KvxCommand> out;
    for (const auto& c : server.received)
      if (c.GetParam(0) == verb) out.push_back(c);
    return out;
  }

  // The two placeholders separate a guid with no record from a record that has no download state.
  std::string stateOf(const std::string& guid) const {
    auto all = manager->attDict();
    auto it = all.find(guid);
    return it == all.end() ? "<no record>" : it->second.downloadState().value_or("<none>");
  }

  // A completed download is named guid_name inside the account folder, so guid "A" with name
  // "a.bin" becomes folder/A_a.bin.
  fs::path localFile(const std::string& guid, const std::string& name) const {
    return *context.folder / (guid + "_" + name);
  }
  // Where the download of the file lies until it is whole.
  fs::path partFile(const std::string& guid) const { return core::FileTransfers::partFilePath(*context.folder, guid); }

  // Asks for the information, then the data from the local size on.
  void download(const std::string& guid, std::int64_t from = 0) {
    manager->getFileInfoWithId(guid);
    settle();
    manager->getFileDataWithId(guid, from);
    settle();
  }

  // Members are built in this order: dir before world, which takes its config path from dir, and
  // context, appDelegate and server before the manager made in the constructor body.
  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path() / "config"};
  core::AppDelegate appDelegate;
  RecordingContext context;
  peer::FakeFileServer server;
  platform::sim::SimSerialQueue* fileQueue = nullptr;
  std::vector<std::string> queueLabels;
  std::unique_ptr<core::FileManager> manager;
  std::vector<platform::ObserverToken> tokens;
  std::vector<Posted> posted;
};

}  // namespace filetest
