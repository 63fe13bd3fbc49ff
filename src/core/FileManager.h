#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/FileManagerContext.h"
#include "core/FileTransferRecord.h"
#include "core/FileTransfers.h"
#include "core/FileUploader.h"
#include "core/KvxCommand.h"
#include "core/SharedInstance.h"
#include "platform/Platform.h"
#include "platform/Timer.h"

namespace core {

// The client of the company's file server: uploads the files of outgoing
// attachments and downloads received ones over a connection of its own, in
// the file form of the command protocol, and reports progress, completion
// and failure through the "NoticationFile..." notifications.
//
// Threads: every transfer state lives on the file queue ("GCD.FileHandleQueue");
// the socket, its events and the send timer live on the main thread. The
// public operations may be called from any thread: they hand their change
// to the file queue without waiting for it (in the order they are called)
// and leave the socket to the main thread. After each of its tasks the file
// queue publishes the state, and the state getters read what was published
// last: no thread ever waits for the file queue's work, the main thread
// least of all. The file queue never waits for the main thread either.
class FileManager : public FileUploader, private platform::TcpSocketDelegate {
 public:
  // A tick of the send timer (0.01 s) sends what is queued, a batch of about
  // `kSendBatch` bytes at a time, the next batch as soon as the previous one
  // was handed to the socket, while the socket holds less than `kSendBacklog`
  // unsent; past that the next tick goes on. The timer runs only while
  // something is queued and the connection is open: it starts when the
  // queue gets a command and stops when the queue is empty.
  static constexpr platform::Duration kSendInterval{10};
  static constexpr std::size_t kSendBatch = 1024 * 1024;
  static constexpr std::size_t kSendBacklog = 4 * 1024 * 1024;

  FileManager(const platform::Platform& platform, AppDelegate& appDelegate, FileManagerContext& context);
  ~FileManager() override;
  FileManager(const FileManager&) = delete;
  FileManager& operator=(const FileManager&) = delete;

  static FileManager* sharedManager() { return SharedInstance<FileManager>::get(); }

  // Asks for a file's information, the first step of a download; the guid
  // enters the download list. The answer is "NoticationFileInfoGetData".
  void getFileInfoWithId(const std::string& guid);
  // Asks for the file's data from the offset on (where it resumes, see
  // FileTransfers::resumePoint); the download brings at most `byteLimit`
  // bytes, into its part, which takes the file's name once whole. A file
  // found whole under its name when the request reaches the file queue
  // ends it at once as done (see FileTransfers).
  void getFileDataWithId(const std::string& guid, std::int64_t fpoint,
                         std::uint64_t byteLimit = FileTransfers::kDownloadLimit);
  // Asks for a file's information without entering the download list (voice clips).
  void getFileWithId(const std::string& guid);
  // Starts an upload: false, queuing nothing, when the file is not there or
  // the client status is `UserStatusOffline`. Reads the status on the main
  // thread (waiting for it when called from another thread); false when
  // called on the file queue itself (from a "NoticationFileInfoGetData"
  // observer), which must not wait for the main thread. The file's digest
  // (a short video's reads up to 100 MiB) is made on the file queue, never
  // on the caller's thread; a file that cannot be read for it then fails
  // with "NoticationFileUploadFail".
  bool updateFileInfoWithPath(const std::string& path, const std::string& name, const std::string& guid,
                              bool isDocFile) override;
  // Stops the send timer and closes the connection; transfers in flight fail.
  bool disconnection();
  // The signed-in account ended (logout, kick-off, a refused reconnect):
  // the connection closes, and everything of the account's transfers goes
  // without a notice (records, lists, what is queued). Nothing still on its
  // way from that connection or from the account's requests is written,
  // announced or recorded afterwards. Nothing connects until the next
  // account's session begins: what is asked for meanwhile (by a screen of
  // the ended account on its way out) is dropped when it does.
  void endAccountSession();
  // The next account's session begins (its folders and store are open):
  // requests connect again, for this account and into its folder, and
  // nothing asked for since the last account ended is done for it. Nothing
  // changes while a session is open.
  void beginAccountSession();

  // Opens the connection unless it is open.
  void start();
  // Connects to the host on the port taken as 16 bits; a refusal at once is ignored.
  bool connectionToServer(const std::string& host, std::int64_t port);
  bool isConnected() const;
  // Writes the command's file form at once (main thread).
  void sendCMD(const KvxCommand& cmd);

  // Copies of the transfer state, safe from any thread: as the file queue
  // last published it (on the file queue itself, as it is). The records are
  // never removed, so a screen that needs one file's looks it up alone.
  std::map<std::string, FileTransferRecord> attDict() const;
  std::optional<FileTransferRecord> record(const std::string& guid) const;
  std::vector<std::string> allDownLoadAttGuidArray() const;
  std::optional<std::string> currentDownLoadFileID() const;
  std::optional<std::string> currentUploadFileID() const;
  bool isSendNextPack() const;
  std::uint64_t fileOperationType() const;
  // Runs while something queued waits for the connection to take it.
  const platform::Timer& mPackQueueTimer() const { return mPackQueueTimer_; }

 private:
  void socketDidConnect(const std::string& host, std::uint16_t port) override;
  void socketDidRead(const std::string& bytes) override;
  void socketDidDisconnect(platform::DisconnectCause cause, const std::string& description) override;

  void startCheckSendQueue();
  void stopCheckSendQueue();
  void checkSendQueue();
  // The file queue's word that its send queue holds something (or nothing).
  void sendQueueFilled(bool filled);
  void sendNextBatch();
  void connectionEnded();
  // Drops everything of the account's transfers (see endAccountSession).
  void dropAccountWork();
  std::uint64_t clientStatus();
  // Runs the task on the main thread: now when already there.
  void onMain(std::function<void()> task);
  // Posts the task to the main thread; from the file queue only once the
  // task it runs in has published the state (see `finishTask`).
  void toMain(std::function<void()> task);
  // Runs there unless the account it was done for (`account`) has ended.
  void postToMain(std::uint64_t account, std::function<void()> task);
  // Runs the task on the file queue, without waiting: at once when already
  // there. The state is published after it. A task asked for before the
  // account ended does not run.
  void onFileQueue(std::function<void()> task);
  // Queues the task on the file queue for the account signed in now.
  void postToFileQueue(std::function<bool()> task);
  // On the file queue: makes the state after a task readable by the others.
  void publish();
  // On the file queue, at the end of a task: publishes the state when it
  // changed, tells the main thread when the send queue filled or emptied,
  // then lets the task's main-thread work go, so a notice never reaches the
  // main thread before the state it announces. That work is dropped on the
  // main thread when the account it was done for has ended meanwhile.
  void finishTask(bool changed);
  template <typename F>
  auto readState(F read) const;

  platform::RunLoop& loop_;
  platform::NotificationCenter& notifications_;
  AppDelegate& appDelegate_;
  FileManagerContext& context_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();

  // Main thread.
  std::unique_ptr<platform::TcpSocket> clientSocket_;
  platform::Timer mPackQueueTimer_;
  bool fillInFlight_ = false;
  // The file queue said its send queue holds something.
  bool sendWanted_ = false;
  std::uint64_t connectionSerial_ = 0;
  // An account's session is open: between an account's end and the next
  // one's beginning nothing connects.
  bool sessionOpen_ = true;
  // Counts the account ends; written on the main thread only.
  std::atomic<std::uint64_t> accountSerial_{0};

  // What the file queue published last, for the other threads.
  struct Published {
    std::map<std::string, FileTransferRecord> records;
    std::vector<std::string> downloadList;
    std::optional<std::string> currentDownload;
    std::optional<std::string> currentUpload;
    bool isSendNextPack = true;
    std::uint64_t fileOperationType = 0;
  };
  // Everything but the records, read from the transfers on the file queue.
  void copySummary(Published& into) const;
  mutable std::mutex publishedMutex_;
  Published published_;

  // File queue.
  FileTransfers transfers_;
  // The account the running task works for (its `accountSerial_`).
  std::uint64_t taskAccount_ = 0;
  // The main thread was told that the send queue holds something.
  bool toldFilled_ = false;
  // Main-thread work of the task running on the file queue, posted when it ends.
  std::vector<std::function<void()>> forMain_;
  std::unique_ptr<platform::SerialQueue> fileHandleQueue_;
};

}  // namespace core
