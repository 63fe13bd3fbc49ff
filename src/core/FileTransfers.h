#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/FileFormReader.h"
#include "core/FileManagerContext.h"
#include "core/FileServerCommands.h"
#include "core/FileTransferRecord.h"
#include "core/KvxCommand.h"
#include "core/TransferFiles.h"
#include "platform/NotificationCenter.h"

namespace core {

// What an upload needs once it has been accepted.
struct UploadStart {
  std::filesystem::path path;  // the local file
  std::string name;
  std::string guid;
  bool isDocFile = false;
  std::uint64_t size = 0;
  std::string md5;
};

// Every transfer state of the file-server client: the records, the download
// list, the send queue, the receive buffer and the reply in progress. Used
// on the client's file queue only; `FileManager` moves every call there.
// Notices for the main thread go through `toMain`.
class FileTransfers {
 public:
  using MainPoster = std::function<void(std::function<void()>)>;

  // Upload pieces are this long, the last one shorter.
  static constexpr std::size_t kPieceSize = 8096;
  // No download grows past this many bytes unless its caller allows more
  // (exactly 100 MiB may come).
  static constexpr std::uint64_t kDownloadLimit = 104857600;

  FileTransfers(platform::NotificationCenter& notifications, FileManagerContext& context, MainPoster toMain,
                ReadLimits limits = {});
  // Makes the state readable by the other threads: run before a notice is
  // posted on the file queue itself, so an observer that hands the notice
  // to another thread finds there the state it announces.
  void setPublisher(std::function<void()> publish) { publish_ = std::move(publish); }

  // --- requests (queue their command) ---
  void getFileInfoWithId(const std::string& guid);
  void getFileWithId(const std::string& guid);
  // Asks for the data from `fpoint` on. A file already whole under its name
  // (of the server's size, or of the size its completed download recorded)
  // ends the request at once as a completed download, whatever `fpoint`
  // says: a request reckoned from a part that has taken the file's name
  // since never undoes the file. The download may bring at most
  // `byteLimit` bytes in all: a server size above it ends the download at
  // once, and past it the download stops; either way it fails with
  // "isDownloadingTooLarge" and its partial file is removed.
  void getFileDataWithId(const std::string& guid, std::int64_t fpoint, std::uint64_t byteLimit = kDownloadLimit);
  void startUpload(const UploadStart& upload);
  // An upload that could not start after all (its file could not be read
  // for its digest): its failure notice, as for a cancelled upload.
  void uploadNotStarted(const std::string& guid, const std::string& name);

  // --- connection ---
  // A new connection: the reader starts afresh; downloads are written into
  // `fileFolder`, the signed-in account's file folder (none: nothing is written).
  void connectionOpened(std::optional<std::filesystem::path> fileFolder);
  // The connection ended: every transfer in flight fails with its notice
  // (a download in progress is marked "isDownloadingUnFinished"), and nothing
  // queued for the old connection is kept.
  void connectionLost();
  // The account ended: everything of its transfers goes without a notice
  // (records, lists, what is queued, the reply being read, the folder);
  // partial files stay where they are.
  void endAccount();
  // Received bytes; false on a framing error, after which the rest of this
  // connection's bytes are ignored and the caller drops the connection.
  bool received(std::string_view bytes);
  // Received bytes not yet taken by a complete reply.
  std::size_t bufferedBytes() const { return reader_.buffer().size(); }
  // The file form of queued commands, oldest first, upload pieces read from
  // their files as they are reached, until about `budget` bytes.
  std::string takeOutgoing(std::size_t budget);
  bool hasOutgoing() const { return !sendQueue_.empty(); }

  // --- state, as the screens read it ---
  const std::map<std::string, FileTransferRecord>& attDict() const { return attDict_; }
  // The guids whose records changed since the last call.
  std::set<std::string> takeChangedRecords() { return std::exchange(changed_, {}); }
  const std::vector<std::string>& allDownLoadAttGuidArray() const { return downloadList_; }
  const std::optional<std::string>& currentDownLoadFileID() const { return currentDownLoadFileID_; }
  const std::optional<std::string>& currentUploadFileID() const { return currentUploadFileID_; }
  bool isSendNextPack() const { return isSendNextPack_; }
  std::uint64_t fileOperationType() const { return fileOperationType_; }

  // Local names are at most this long, leaving room in the file system's
  // 255 bytes for the copies kept beside a file ("_" + name for a text's
  // converted copy).
  static constexpr std::size_t kLocalNameBytes = 249;
  // The local name of a download, the one rule for the file client and
  // every screen: the guid as it is when it holds only letters, digits and
  // "-", else escaped ("%XX" for each other byte, a long one as "%%" and its
  // digest), so the first "_" always ends the guid and two guids never share
  // a name; then "_" and the name without separators, NUL, control
  // characters or "..", shortened at a UTF-8 character boundary, keeping
  // its extension, to fit `kLocalNameBytes`.
  static std::string downloadFileName(const std::optional<std::string>& guid, const std::optional<std::string>& name);
  // Where the download of that guid and name lies in `folder`: under
  // `downloadFileName`, or, when only that is there, under the name an
  // earlier version of the program gave it (guid, "_", name as they were)
  // where that name can be no other guid's. Downloads are written here and
  // every reader looks here.
  static std::filesystem::path downloadFilePath(const std::filesystem::path& folder,
                                                const std::optional<std::string>& guid,
                                                const std::optional<std::string>& name);
  // A download is written under a part name of its guid and takes the
  // name above only once its last byte is in, so a file under a download's
  // name is always whole. The part name is "." and the guid's part of the
  // local name, then ".part": no download's name starts with "." and no
  // part name holds "_", which every download's name (an earlier version's
  // too) does. One part per file, whatever name a screen knows it by.
  static std::string partFileName(const std::optional<std::string>& guid);
  static std::filesystem::path partFilePath(const std::filesystem::path& folder, const std::optional<std::string>& guid);
  // Where a download of that file resumes: at the end of its part; else at
  // the end of a file an earlier version left under its name shorter than
  // `wholeSize` (the download takes it as its part); else from the start.
  // A part longer than `wholeSize` cannot be the file's: from the start.
  static std::uint64_t resumePoint(const std::filesystem::path& folder, const std::optional<std::string>& guid,
                                   const std::optional<std::string>& name, std::optional<std::uint64_t> wholeSize);

 private:
  struct ActiveDownload {
    DownloadFileWriter writer;
    std::uint64_t offset = 0;  // where its "fstart" asked the data to start
    std::uint64_t next = 0;    // where the next piece goes
    bool started = false;      // the local file was cut to `offset`
    bool wroteAPiece = false;
    std::uint64_t byteLimit = kDownloadLimit;
    std::filesystem::path path;  // the part file, once opened
  };
  struct ActiveUpload {
    std::filesystem::path path;
    std::uint64_t size = 0;
    UploadFileReader reader;
    std::uint64_t next = 0;  // offset of the next piece
    bool queued = false;     // its pieces hold a place in the send queue
  };
  // A queued command, or the place of an upload's pieces.
  struct Outgoing {
    std::optional<KvxCommand> cmd;
    std::string uploadGuid;
  };

  void enqueue(const KvxCommand& cmd) { sendQueue_.push_back(Outgoing{cmd, {}}); }
  void handleResponse(KvxCommand& cmd);
  void onFileInfo(const KvxCommand& cmd);
  void onUploadStart(const KvxCommand& cmd);
  void onUploadDone(const KvxCommand& cmd);
  void onCancel(const KvxCommand& cmd);
  void hanleFileData(ResponseFDATA& reply);
  // Opens the download's part file; false when it cannot be.
  bool openPart(const std::string& guid, ActiveDownload& download, const FileTransferRecord& record);
  // The size the file has when whole: the server's, else the one its
  // completed download recorded; nothing while neither is known.
  std::optional<std::uint64_t> wholeSizeOf(const std::string& guid) const;
  // Whether the file lies whole under its name in the account's file folder.
  bool isWholeUnderItsName(const std::string& guid) const;
  // The download's part takes the file's name (and the folder is synced, so
  // the name outlasts a power cut), and the download ends with its notice
  // (failed when the part cannot be put in place). A download with no part
  // (its file found whole) ends the same way, nothing moved.
  void completeDownload(const std::string& guid);
  // The local file cannot take the download: it ends with the failure notice.
  void failDownload(const std::string& guid);
  // The file is too large for the download: it ends with the failure notice
  // and its partial file goes.
  void stopTooLarge(const std::string& guid);
  void failUpload(const std::string& guid, const char* state);
  void endTransfer(const std::string& guid);
  void postOnMain(const char* name, std::any object);
  FileTransferRecord& recordFor(const std::string& guid);

  platform::NotificationCenter& notifications_;
  FileManagerContext& context_;
  MainPoster toMain_;
  std::function<void()> publish_;

  std::map<std::string, FileTransferRecord> attDict_;
  std::set<std::string> changed_;  // records changed since `takeChangedRecords`
  std::vector<std::string> downloadList_;
  std::set<std::string> infoPending_;  // "fget" of `getFileWithId`, no "finfo" yet
  std::map<std::string, ActiveDownload> downloads_;
  std::map<std::string, ActiveUpload> uploads_;
  std::deque<Outgoing> sendQueue_;
  std::optional<std::string> currentDownLoadFileID_;
  std::optional<std::string> currentUploadFileID_;
  bool isSendNextPack_ = true;
  std::uint64_t fileOperationType_ = 0;

  std::optional<std::filesystem::path> fileFolder_;

  FileFormReader reader_;
};

}  // namespace core
