/*
 * Runs file transfers over one socket. The main thread owns the socket, the send timer and the
 * session flags, while `transfers_` is touched only on the serial file queue. Work crosses to the
 * queue through `postToFileQueue` and back through `toMain` and `postToMain`. Each hop is tagged
 * with `accountSerial_`, so work from an ended account is dropped, and replies tied to a
 * connection check `connectionSerial_`. After each queue task, `finishTask` publishes changed
 * records into `published_` under `publishedMutex_`, and readers on other threads see that
 * snapshot.
 */
#include "core/FileManager.h"

#include <future>
#include <system_error>

#include "core/AppDelegate.h"
#include "core/LinkWatches.h"
#include "core/ServerAddress.h"
#include "core/Md5.h"
#include "platform/Logger.h"

namespace core {

FileManager::FileManager(const platform::Platform& platform, AppDelegate& appDelegate, FileManagerContext& context)
    : loop_(platform.loop),
      notifications_(platform.notifications),
      appDelegate_(appDelegate),
      context_(context),
      clientSocket_(platform.network.makeSocket()),
      mPackQueueTimer_(platform.loop),
      transfers_(platform.notifications, context, [this](std::function<void()> task) { toMain(std::move(task)); }),
      fileHandleQueue_(platform.makeSerialQueue("GCD.FileHandleQueue")) {
  clientSocket_->setDelegate(this);
  clientSocket_->setLinkWatch(kServerLinkWatch);
  transfers_.setPublisher([this] { publish(); });
}

FileManager::~FileManager() {
  // Posts already on the loop hold a weak pointer to `alive_`, so after this reset they do
  // nothing.
  alive_.reset();
  mPackQueueTimer_.stop();
  clientSocket_->setDelegate(nullptr);
  clientSocket_->close();
  fileHandleQueue_.reset();  // runs what is still queued while the state exists
}

void FileManager::toMain(std::function<void()> task) {
  // On the file queue, tasks wait in `forMain_` and are posted by `finishTask` after the state is
  // published.
  if (fileHandleQueue_ && fileHandleQueue_->isCurrent()) {
    forMain_.push_back(std::move(task));
    return;
  }
  postToMain(accountSerial_.load(), std::move(task));
}

void FileManager::postToMain(std::uint64_t account, std::function<void()> task) {
  loop_.post([this, alive = std::weak_ptr<char>(alive_), account, task = std::move(task)] {
    // The task runs only if the manager still exists and no account change has happened since it
    // was posted.
    if (alive.lock() && account == accountSerial_.load()) task();
  });
}

void FileManager::finishTask(bool changed) {
  if (changed) publish();
  // Only a change is told: the timer runs while the queue holds something.
  if (const bool filled = transfers_.hasOutgoing(); filled != toldFilled_) {
    toldFilled_ = filled;
    forMain_.push_back([this, filled] { sendQueueFilled(filled); });
  }
  std::vector<std::function<void()>> tasks = std::exchange(forMain_, {});
  // The tasks are tagged with the account the finished task ran for, so an account change after it
  // drops them.
  for (auto& task : tasks) postToMain(taskAccount_, std::move(task));
}

void FileManager::onMain(std::function<void()> task) {
  if (loop_.isMainThread()) task();
  else toMain(std::move(task));
}

// On the file queue the state itself; elsewhere what it published last,
// read under a lock held only for the copy.
template <typename F>
auto FileManager::readState(F read) const {
  // On the queue, the summary is built fresh from `transfers_` instead of the snapshot.
  if (fileHandleQueue_->isCurrent()) {
    Published now;  // without the records, which `attDict` and `record` read
    copySummary(now);
    return read(now);
  }
  std::lock_guard lock(publishedMutex_);
  return read(published_);
}

void FileManager::publish() {
  const std::set<std::string> changed = transfers_.takeChangedRecords();
  const auto& records = transfers_.attDict();
  std::lock_guard lock(publishedMutex_);
  for (const std::string& guid : changed)
    if (auto it = records.find(guid); it != records.end()) published_.records[guid] = it->second;
  copySummary(published_);
}

void FileManager::copySummary(Published& into) const {
  into.downloadList = transfers_.allDownLoadAttGuidArray();
  into.currentDownload = transfers_.currentDownLoadFileID();
  into.currentUpload = transfers_.currentUploadFileID();
  into.isSendNextPack = transfers_.isSendNextPack();
  into.fileOperationType = transfers_.fileOperationType();
}

// ---------------------------------------------------------------- operations

void FileManager::onFileQueue(std::function<void()> task) {
  if (fileHandleQueue_->isCurrent()) {
    // `onFileQueue` wraps the task to return true, so `finishTask` always publishes after it.
    task();  // published after the task it runs in
    return;
  }
  postToFileQueue([task = std::move(task)] {
    task();
    return true;
  });
}

void FileManager::postToFileQueue(std::function<bool()> task) {
  fileHandleQueue_->async([this, account = accountSerial_.load(), task = std::move(task)] {
    // Asked for by an account that has ended since: nothing of it is done.
    if (account != accountSerial_.load()) return;
    // Lets `finishTask` tag the tasks it posts back with this task's account.
    taskAccount_ = account;
    finishTask(task());
  });
}

void FileManager::getFileInfoWithId(const std::string& guid) {
  onFileQueue([this, guid] { transfers_.getFileInfoWithId(guid); });
  // Queued after the request, and it does nothing if already connected or no session is open.
  onMain([this] { start(); });
}

void FileManager::getFileDataWithId(const std::string& guid, std::int64_t fpoint, std::uint64_t byteLimit) {
  onFileQueue([this, guid, fpoint, byteLimit] { transfers_.getFileDataWithId(guid, fpoint, byteLimit); });
  onMain([this] { start(); });
}

void FileManager::getFileWithId(const std::string& guid) {
  onFileQueue([this, guid] { transfers_.getFileWithId(guid); });
  onMain([this] { start(); });
}

bool FileManager::updateFileInfoWithPath(const std::string& path, const std::string& name, const std::string& guid,
                                         bool isDocFile) {
  if (fileHandleQueue_->isCurrent()) {
    // The status is the main thread's, and the main thread may be waiting for this queue.
    LOG_ERROR("upload of " << guid << " started on the file queue; start it from the main thread");
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  if (clientStatus() == UserStatusOffline) return false;

  onFileQueue([this, path, name, guid, isDocFile] {
    std::error_code error;
    // The digest and size are read on the file queue, not on the calling thread.
    const std::optional<std::string> md5 = fileMD5(path);
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!md5 || md5->empty() || error) {
      LOG_WARN("upload of " << guid << ": the file could not be read for its digest");
      transfers_.uploadNotStarted(guid, name);
      return;
    }
    transfers_.startUpload(UploadStart{path, name, guid, isDocFile, static_cast<std::uint64_t>(size), *md5});
    // Called from inside a queue task, this is held until `finishTask`, after the upload is
    // registered.
    toMain([this] { start(); });
  });
  // True means the upload was queued; a failure to read the digest is reported later through
  // `uploadNotStarted`.
  return true;
}

std::uint64_t FileManager::clientStatus() {
  if (loop_.isMainThread()) return appDelegate_.userStatus();
  auto answer = std::make_shared<std::promise<std::uint64_t>>();
  auto future = answer->get_future();
  // Off the main thread, the read is posted to the main loop and the caller blocks until it runs.
  loop_.post([answer, &app = appDelegate_] { answer->set_value(app.userStatus()); });
  return future.get();
}

bool FileManager::disconnection() {
  stopCheckSendQueue();
  clientSocket_->close();  // reports no disconnection of its own
  // Since the close reports nothing, this stands in for `socketDidDisconnect`.
  connectionEnded();
  return true;
}

void FileManager::endAccountSession() {
  sessionOpen_ = false;
  dropAccountWork();
}

void FileManager::beginAccountSession() {
  // Calling this again while a session is open changes nothing.
  if (sessionOpen_) return;
  // Asked for after the last account ended, for nobody.
  dropAccountWork();
  sessionOpen_ = true;
}

void FileManager::dropAccountWork() {
  // From here on, work asked for or received before is dropped, on the file
  // queue and on its way back to this thread.
  ++accountSerial_;
  stopCheckSendQueue();
  sendWanted_ = false;
  fillInFlight_ = false;
  clientSocket_->close();  // reports no disconnection of its own
  // Replies and batches from the closed connection no longer match and are ignored.
  ++connectionSerial_;
  {
    std::lock_guard lock(publishedMutex_);
    // Cleared at once, so readers off the queue see nothing of the ended account before the queue
    // task runs.
    published_ = Published{};
  }
  // This task captures the new account serial, so unlike older queued work it does run.
  postToFileQueue([this] {
    transfers_.endAccount();
    toldFilled_ = false;
    std::lock_guard lock(publishedMutex_);
    published_.records.clear();  // a task of the ended account may have published meanwhile
    return true;
  });
}

// ---------------------------------------------------------------- connection

void FileManager::start() {
  // Without an account there is no folder for its downloads: nothing connects.
  if (clientSocket_->isConnected() || !sessionOpen_) return;
  // With no server address known, the host is empty and the attempt is only logged.
  connectionToServer(context_.loginServerIP().value_or(std::string()), context_.fileServerPort());
}

bool FileManager::connectionToServer(const std::string& host, std::int64_t port) {
  auto valid = serveraddress::portInRange(port);
  if (!valid || !clientSocket_->connectToHost(host, *valid))
    LOG_VERBOSE("file server connection to " << host << " not started now");
  // Returns true whether or not a connection started; a bad port or a refused start is only
  // logged.
  return true;
}

bool FileManager::isConnected() const { return clientSocket_->isConnected(); }

void FileManager::sendCMD(const KvxCommand& cmd) {
  clientSocket_->write(cmd.commandUTF8Encoding4File(PercentEscaping::Doubled));
}

void FileManager::socketDidConnect(const std::string& /*host*/, std::uint16_t /*port*/) {
  // Bytes still being handled from an earlier connection can no longer drop this one.
  ++connectionSerial_;
  // The account's end closes the connection (endAccountSession), so the
  // folder holds for the whole connection.
  onFileQueue([this, folder = context_.absoluteFilePath()] { transfers_.connectionOpened(folder); });
  // Starts the timer if the outgoing queue filled while there was no connection.
  if (sendWanted_) startCheckSendQueue();
}

void FileManager::socketDidRead(const std::string& bytes) {
  // Captured so a stream error drops only the connection whose bytes caused it.
  std::uint64_t serial = connectionSerial_;
  onFileQueue([this, bytes = std::string(bytes), serial] {
    if (transfers_.received(bytes)) return;
    LOG_ERROR("file server stream out of step; dropping the connection");
    toMain([this, serial] {
      if (serial == connectionSerial_) disconnection();
    });
  });
}

void FileManager::socketDidDisconnect(platform::DisconnectCause /*cause*/, const std::string& description) {
  LOG_INFO("file server connection ended: " << description);
  stopCheckSendQueue();
  connectionEnded();
}

void FileManager::connectionEnded() {
  // Invalidates pending batches and error handlers of the ended connection before `transfers_` is
  // told.
  ++connectionSerial_;
  onFileQueue([this] { transfers_.connectionLost(); });
}

// ---------------------------------------------------------------- send queue

void FileManager::startCheckSendQueue() {
  // A repeating timer; each tick tries one batch.
  mPackQueueTimer_.start(kSendInterval, true, [this] { checkSendQueue(); });
}

void FileManager::sendQueueFilled(bool filled) {
  sendWanted_ = filled;
  // The timer runs only while connected and the queue has data; otherwise `socketDidConnect`
  // starts it later.
  if (!filled)
    stopCheckSendQueue();
  else if (clientSocket_->isConnected() && !mPackQueueTimer_.isValid())
    startCheckSendQueue();
}

void FileManager::stopCheckSendQueue() { mPackQueueTimer_.stop(); }

void FileManager::checkSendQueue() { sendNextBatch(); }

void FileManager::sendNextBatch() {
  // Only one batch is in flight at a time; the flag is cleared back on the main thread.
  if (!clientSocket_->isConnected() || fillInFlight_) return;
  if (clientSocket_->bytesToWrite() >= kSendBacklog) return;  // the next tick tries again
  fillInFlight_ = true;
  std::uint64_t serial = connectionSerial_;
  // A tick with nothing queued (the last batch took it all) changes
  // nothing, and nothing is published.
  auto fill = [this, serial] {
    const bool had = transfers_.hasOutgoing();
    std::string bytes = transfers_.takeOutgoing(kSendBatch);
    // When more is left, the next batch is chained at once instead of waiting for the next tick,
    // until the write backlog check stops it.
    bool more = transfers_.hasOutgoing();
    toMain([this, serial, more, bytes = std::move(bytes)] {
      fillInFlight_ = false;
      // A batch taken for an earlier or closed connection is not written.
      if (serial != connectionSerial_ || !clientSocket_->isConnected()) return;
      if (!bytes.empty()) clientSocket_->write(bytes);
      if (more) sendNextBatch();
    });
    return had;
  };
  if (fileHandleQueue_->isCurrent()) {
    fill();  // published after the task it runs in
    return;
  }
  postToFileQueue(std::move(fill));
}

// ---------------------------------------------------------------- state

std::map<std::string, FileTransferRecord> FileManager::attDict() const {
  // On the queue this returns the live records; elsewhere it returns the last published copy.
  if (fileHandleQueue_->isCurrent()) return transfers_.attDict();
  std::lock_guard lock(publishedMutex_);
  return published_.records;
}

std::optional<FileTransferRecord> FileManager::record(const std::string& guid) const {
  if (fileHandleQueue_->isCurrent()) {
    const auto& records = transfers_.attDict();
    auto it = records.find(guid);
    return it == records.end() ? std::nullopt : std::optional<FileTransferRecord>(it->second);
  }
  std::lock_guard lock(publishedMutex_);
  auto it = published_.records.find(guid);
  return it == published_.records.end() ? std::nullopt : std::optional<FileTransferRecord>(it->second);
}

std::vector<std::string> FileManager::allDownLoadAttGuidArray() const {
  return readState([](const Published& p) { return p.downloadList; });
}

std::optional<std::string> FileManager::currentDownLoadFileID() const {
  return readState([](const Published& p) { return p.currentDownload; });
}

std::optional<std::string> FileManager::currentUploadFileID() const {
  return readState([](const Published& p) { return p.currentUpload; });
}

bool FileManager::isSendNextPack() const {
  return readState([](const Published& p) { return p.isSendNextPack; });
}

std::uint64_t FileManager::fileOperationType() const {
  return readState([](const Published& p) { return p.fileOperationType; });
}

}  // namespace core
