/*
 * Wires a core::FileManager to the Qt platform pieces held as members, with a Context that points
 * it at the given host, port and download folder. Each transfer call first observes the manager's
 * notifications, then starts the transfer, then runs a nested QEventLoop in waitFor until a
 * matching notification calls finish or the time-out quits the loop.
 */
#include "peer/LoopbackFileClient.h"

#include <QEventLoop>
#include <QTimer>

#include "core/NotificationNames.h"

namespace peer {

namespace n = core::notifications;

class LoopbackFileClient::Context : public core::FileManagerContext {
 public:
  // Gives the manager the host as its login server address, the port as the file server port, and
  // the folder for files.
  Context(std::string host, std::uint16_t port, std::filesystem::path folder)
      : host_(std::move(host)), port_(port), folder_(std::move(folder)) {}
  std::optional<std::string> loginServerIP() const override { return host_; }
  std::int64_t fileServerPort() const override { return port_; }
  std::optional<std::filesystem::path> absoluteFilePath() const override { return folder_; }
  // Attachments reported by the manager are discarded.
  void addAttachmentWith(const core::FileTransferRecord&) override {}

 private:
  std::string host_;
  std::uint16_t port_;
  std::filesystem::path folder_;
};

LoopbackFileClient::LoopbackFileClient(const std::string& host, std::uint16_t port,
                                       const std::filesystem::path& workDir)
    : folder_(workDir / "File"), preferences_(workDir / "preferences.plist") {
  // The folder exists before the manager may write downloads into it.
  std::filesystem::create_directories(folder_);
  appDelegate_.setUserStatus(core::UserStatusOnline);
  context_ = std::make_unique<Context>(host, port, folder_);
  platform::Platform platform{loop_,          pool_,         largeDecodes_, network_,      http_,
                              webSockets_,    secrets_,      notifications_, preferences_, media_,
                              [](const std::string& label) -> std::unique_ptr<platform::SerialQueue> {
                                // Each serial queue the platform asks for runs on its own thread.
                                return std::make_unique<platform::ThreadSerialQueue>(label);
                              }};
  manager_ = std::make_unique<core::FileManager>(platform, appDelegate_, *context_);
}

// The manager is destroyed before the members it was built on.
LoopbackFileClient::~LoopbackFileClient() { manager_.reset(); }

bool LoopbackFileClient::waitFor(const bool& done, std::chrono::milliseconds timeout) {
  // A transfer that already ended needs no event loop.
  if (done) return true;
  QEventLoop events;
  // The timer is parented to the loop, so it goes away with it if it has not fired.
  QTimer::singleShot(timeout, &events, &QEventLoop::quit);
  // finish quits whichever loop this points to, so only one wait runs at a time.
  waiting_ = &events;
  events.exec();
  waiting_ = nullptr;
  // done tells whether finish ran or the time ran out.
  return done;
}

void LoopbackFileClient::finish(bool& done) {
  done = true;
  if (waiting_) waiting_->quit();
}

bool LoopbackFileClient::upload(const std::filesystem::path& file, const std::string& name, const std::string& guid,
                                std::chrono::milliseconds timeout) {
  bool done = false, ok = false;
  // Builds an observer for the success or the failure notice; notices about other guids are
  // ignored.
  auto onEnd = [&](bool success) {
    return [&, success](const platform::Notification& note) {
      auto* record = platform::objectAs<core::FileTransferRecord>(note);
      if (!record || record->attachmentGuid != guid) return;
      ok = success;
      finish(done);
    };
  };
  auto okToken = notifications_.observe(n::kNoticationFileUploadData, onEnd(true));
  auto failToken = notifications_.observe(n::kNoticationFileUploadFail, onEnd(false));
  // When the manager will not start the upload, no waiting happens.
  if (!manager_->updateFileInfoWithPath(file.string(), name, guid, false)) return false;
  return waitFor(done, timeout) && ok;
}

std::optional<std::filesystem::path> LoopbackFileClient::download(const std::string& guid,
                                                                  std::chrono::milliseconds timeout) {
  bool done = false, ok = false;
  std::optional<std::string> name;
  // Information arrives on the file queue; the data are asked for from there.
  auto infoToken = notifications_.observe(n::kNoticationFileInfoGetData, [this, guid](const platform::Notification& note) {
    auto* got = platform::objectAs<std::string>(note);
    // Notices for other guids are ignored.
    if (got && *got == guid) manager_->getFileDataWithId(guid, 0);
  });
  auto doneToken = notifications_.observe(n::kNoticationFileGetData, [&](const platform::Notification& note) {
    auto* record = platform::objectAs<core::FileTransferRecord>(note);
    if (!record || record->attachmentGuid != guid) return;
    name = record->attachmentName;
    ok = true;
    finish(done);
  });
  // Any failure notice ends the wait, whatever its guid; ok stays false, so nothing is returned.
  auto failToken = notifications_.observe(n::kNoticationFileGetDataFail, [&](const platform::Notification&) { finish(done); });
  manager_->getFileInfoWithId(guid);
  if (!waitFor(done, timeout) || !ok) return std::nullopt;
  // The local name is derived from the guid and the name the record reported.
  return folder_ / core::FileTransfers::downloadFileName(guid, name);
}

}  // namespace peer
