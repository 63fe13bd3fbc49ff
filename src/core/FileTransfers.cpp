#include "core/FileTransfers.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "core/KvxBaseFun.h"
#include "core/NotificationNames.h"
#include "core/PropertyKeys.h"
#include "core/Verbs.h"
#include "platform/Files.h"
#include "platform/Logger.h"

namespace core {

namespace {

// A piece's offset: a plain decimal number, no sign, within 64 bits.
std::optional<std::uint64_t> parseOffset(const std::string& text) {
  if (text.empty()) return std::nullopt;
  constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > kMax) return std::nullopt;
  }
  return value;
}

}  // namespace

FileTransfers::FileTransfers(platform::NotificationCenter& notifications, FileManagerContext& context,
                             MainPoster toMain, ReadLimits limits)
    : notifications_(notifications), context_(context), toMain_(std::move(toMain)), reader_(limits) {}

FileTransferRecord& FileTransfers::recordFor(const std::string& guid) {
  auto [it, made] = attDict_.try_emplace(guid);
  if (made) it->second.attachmentGuid = guid;
  changed_.insert(guid);
  return it->second;
}

void FileTransfers::postOnMain(const char* name, std::any object) {
  toMain_([&notes = notifications_, name = std::string(name), object = std::move(object)] { notes.post(name, object); });
}

// ---------------------------------------------------------------- requests

void FileTransfers::getFileInfoWithId(const std::string& guid) {
  if (std::find(downloadList_.begin(), downloadList_.end(), guid) == downloadList_.end()) downloadList_.push_back(guid);
  fileOperationType_ = 0;
  enqueue(RequestFGET(guid).kvxCmd());
}

void FileTransfers::getFileWithId(const std::string& guid) {
  fileOperationType_ = 2;
  infoPending_.insert(guid);
  enqueue(RequestFGET(guid).kvxCmd());
}

void FileTransfers::getFileDataWithId(const std::string& guid, std::int64_t fpoint, std::uint64_t byteLimit) {
  currentDownLoadFileID_ = guid;
  // One download per file: a request for a file that is downloading joins
  // it (its progress and end reach every screen that asked). A second
  // stream would write its pieces into the same file out of order.
  if (auto running = downloads_.find(guid); running != downloads_.end()) {
    running->second.byteLimit = std::max(running->second.byteLimit, byteLimit);
    return;
  }
  // A finished download is never undone: a request reckoned from its part
  // before the part took the file's name (another screen's resume) comes
  // here after the file is whole, and is done.
  if (isWholeUnderItsName(guid)) {
    completeDownload(guid);
    return;
  }
  // The server said how large the file is: one above the limit is not asked for.
  if (auto known = attDict_.find(guid); known != attDict_.end()) {
    if (auto size = known->second.expectedSize(); size && *size > byteLimit) {
      downloads_.erase(guid);
      FileTransferRecord& record = recordFor(guid);  // marked for the other threads' copy
      record.customInfo[transfer::kIsDownloading] = transfer::kIsDownloadingTooLarge;
      downloadList_.erase(std::remove(downloadList_.begin(), downloadList_.end(), guid), downloadList_.end());
      postOnMain(notifications::kNoticationFileGetDataFail, record);
      return;
    }
  }
  enqueue(RequestFSTART(guid, fpoint).kvxCmd());
  // A new record has this one state; a known one keeps its other entries.
  recordFor(guid).customInfo[transfer::kIsDownloading] = transfer::kIsDownloadingGetData;
  ActiveDownload& download = downloads_[guid];
  download = ActiveDownload{};
  download.offset = download.next = static_cast<std::uint64_t>(std::max<std::int64_t>(fpoint, 0));
  download.byteLimit = byteLimit;
}

void FileTransfers::startUpload(const UploadStart& upload) {
  FileTransferRecord record;
  record.attachmentName = upload.name;
  record.attachmentSize = std::to_string(upload.size);
  record.attachmentGuid = upload.guid;
  record.isDocFile = upload.isDocFile;
  record.customInfo = {{transfer::kIsUploadingKey, transfer::kIsUploadingGetData}};
  attDict_[upload.guid] = std::move(record);
  changed_.insert(upload.guid);
  currentUploadFileID_ = upload.guid;

  ActiveUpload& active = uploads_[upload.guid];
  active.path = upload.path;
  active.size = upload.size;
  active.reader.close();
  active.next = upload.size;  // nothing to send before the server's go-ahead
  enqueue(RequestFUPLOAD(upload.name, upload.guid, std::to_string(upload.size), upload.md5).kvxCmd());
}

void FileTransfers::uploadNotStarted(const std::string& guid, const std::string& name) {
  recordFor(guid).attachmentName = name;
  failUpload(guid, transfer::kIsDownloadingUnFinished);
}

// ---------------------------------------------------------------- connection

void FileTransfers::connectionOpened(std::optional<std::filesystem::path> fileFolder) {
  fileFolder_ = std::move(fileFolder);
  reader_.reset();
}

void FileTransfers::connectionLost() {
  std::vector<std::string> failed;
  auto add = [&failed](const std::string& guid) {
    if (!guid.empty() && std::find(failed.begin(), failed.end(), guid) == failed.end()) failed.push_back(guid);
  };
  for (const auto& guid : downloadList_) add(guid);
  for (const auto& guid : infoPending_) add(guid);
  for (const auto& [guid, download] : downloads_) add(guid);

  for (const auto& guid : failed) {
    auto it = attDict_.find(guid);
    if (it == attDict_.end()) {
      postOnMain(notifications::kNoticationFileGetDataFail, std::any{});
      continue;
    }
    if (downloads_.count(guid)) {
      it->second.customInfo[transfer::kIsDownloading] = transfer::kIsDownloadingUnFinished;
      changed_.insert(guid);
    }
    postOnMain(notifications::kNoticationFileGetDataFail, it->second);
  }
  for (const auto& [guid, upload] : uploads_) {
    FileTransferRecord& record = recordFor(guid);
    record.customInfo[transfer::kIsDownloading] = transfer::kIsDownloadingUnFinished;
    postOnMain(notifications::kNoticationFileUploadFail, record);
  }

  downloadList_.clear();
  infoPending_.clear();
  downloads_.clear();  // parts stay; a later request resumes from their size
  uploads_.clear();
  sendQueue_.clear();
}

void FileTransfers::endAccount() {
  attDict_.clear();
  changed_.clear();
  downloadList_.clear();
  infoPending_.clear();
  downloads_.clear();  // closes the files
  uploads_.clear();
  sendQueue_.clear();
  currentDownLoadFileID_.reset();
  currentUploadFileID_.reset();
  isSendNextPack_ = true;
  fileOperationType_ = 0;
  fileFolder_.reset();
  reader_.reset();
}

bool FileTransfers::received(std::string_view bytes) {
  return reader_.received(bytes, [this](KvxCommand& cmd) { handleResponse(cmd); });
}

std::string FileTransfers::takeOutgoing(std::size_t budget) {
  std::string out;
  if (!sendQueue_.empty()) out.reserve(budget + 2 * kPieceSize);
  while (!sendQueue_.empty() && out.size() < budget) {
    Outgoing& front = sendQueue_.front();
    if (front.cmd) {
      out += front.cmd->commandUTF8Encoding4File(PercentEscaping::Doubled);
      sendQueue_.pop_front();
      continue;
    }
    std::string guid = front.uploadGuid;
    auto it = uploads_.find(guid);
    if (it == uploads_.end() || it->second.next >= it->second.size) {
      if (it != uploads_.end()) it->second.queued = false;
      sendQueue_.pop_front();
      continue;
    }
    ActiveUpload& upload = it->second;
    std::uint64_t remaining = upload.size - upload.next;
    std::size_t n = remaining < kPieceSize ? static_cast<std::size_t>(remaining) : kPieceSize;
    std::optional<std::string> piece = upload.reader.readAt(upload.next, n);
    if (!piece) {
      LOG_ERROR("upload " << guid << ": the file can no longer be read at " << upload.next);
      sendQueue_.pop_front();
      failUpload(guid, transfer::kIsDownloadingUnFinished);
      continue;
    }
    std::string length = std::to_string(n);
    out += RequestFDATA(guid, std::to_string(upload.next), std::move(*piece), length)
               .kvxCmd()
               .commandUTF8Encoding4File(PercentEscaping::Doubled);
    upload.next += n;
    if (upload.next >= upload.size) {
      upload.queued = false;
      upload.reader.close();
      sendQueue_.pop_front();
    }
  }
  return out;
}

// ---------------------------------------------------------------- replies

void FileTransfers::handleResponse(KvxCommand& cmd) {
  std::string verb = cmd.GetParam(0).value_or(std::string());
  if (verb == verbs::kFinfo) {
    onFileInfo(cmd);
  } else if (verb == verbs::kFdata) {
    isSendNextPack_ = false;
    ResponseFDATA reply;
    reply.unpackResolve(cmd);
    hanleFileData(reply);
  } else if (verb == verbs::kFstart) {
    onUploadStart(cmd);
  } else if (verb == verbs::kFok) {
    onUploadDone(cmd);
  } else if (verb == verbs::kFcancel) {
    onCancel(cmd);
  }
  // "fget" and any other verb: nothing to do.
}

void FileTransfers::onFileInfo(const KvxCommand& cmd) {
  ResponseFINFO reply;
  reply.unpackResolve(cmd);
  isSendNextPack_ = true;
  if (!reply.att.attachmentGuid) {
    LOG_WARN("\"finfo\" without a guid ignored");
    return;
  }
  std::string guid = *reply.att.attachmentGuid;
  changed_.insert(guid);
  auto found = attDict_.find(guid);
  if (found != attDict_.end()) {
    FileTransferRecord& record = found->second;
    record.attachmentGuid = reply.att.attachmentGuid;
    record.attachmentName = reply.att.attachmentName;
    record.attachmentSize = reply.att.attachmentSize;
    record.attachmentError = reply.att.attachmentError;
    if (!record.downloadState() || record.downloadState()->empty())
      record.customInfo = {{transfer::kIsDownloading, transfer::kIsDownloadingInfo}};
  } else {
    reply.att.customInfo = {{transfer::kIsDownloading, transfer::kIsDownloadingInfo}};
    attDict_[guid] = reply.att;
  }
  infoPending_.erase(guid);
  if (publish_) publish_();
  notifications_.post(notifications::kNoticationFileInfoGetData, guid);

  // Pieces may have come before the size was known.
  auto download = downloads_.find(guid);
  if (download != downloads_.end() && download->second.started) {
    auto expected = attDict_[guid].expectedSize();
    if (expected && download->second.next >= *expected) completeDownload(guid);
  }
}

void FileTransfers::onUploadStart(const KvxCommand& cmd) {
  ResponseFSTART reply;
  reply.unpackResolve(cmd);
  std::string guid = reply.fguid.value_or(std::string());
  auto found = attDict_.find(guid);
  if (found == attDict_.end()) return;
  auto it = uploads_.find(guid);
  if (it == uploads_.end()) {
    LOG_WARN("\"fstart\" for " << guid << ", which is not being uploaded, ignored");
    return;
  }
  found->second.customInfo = {{transfer::kIsUploadingKey, transfer::kIsUploadingGetData}};
  changed_.insert(guid);
  ActiveUpload& upload = it->second;
  std::int64_t offset = KvxBaseFun::integerValue(reply.fpointer.value_or(std::string()));
  if (offset < 0) {
    LOG_WARN("\"fstart\" for " << guid << " names the offset " << offset << "; nothing sent");
    return;
  }
  if (!upload.reader.isOpen() && !upload.reader.open(upload.path)) {
    LOG_ERROR("upload " << guid << ": the file is gone");
    failUpload(guid, transfer::kIsDownloadingUnFinished);
    return;
  }
  upload.next = static_cast<std::uint64_t>(offset);
  if (upload.next >= upload.size) return;  // the server has it all
  if (!upload.queued) {
    upload.queued = true;
    sendQueue_.push_back(Outgoing{std::nullopt, guid});
  }
}

void FileTransfers::onUploadDone(const KvxCommand& cmd) {
  std::string guid = cmd.GetProp(props::kFguid).value_or(std::string());
  auto found = attDict_.find(guid);
  if (found == attDict_.end()) return;
  found->second.customInfo = {{transfer::kIsUploadingKey, transfer::kIsUploadFininsh}};
  changed_.insert(guid);
  uploads_.erase(guid);
  postOnMain(notifications::kNoticationFileUploadData, found->second);
}

void FileTransfers::onCancel(const KvxCommand& cmd) {
  ResponseFCANCEL reply;
  reply.unpackResolve(cmd);
  isSendNextPack_ = true;
  if (!reply.errCode) return;
  std::string guid = reply.guid.value_or(std::string());
  endTransfer(guid);
  auto found = attDict_.find(guid);
  if (found == attDict_.end()) return;
  found->second.customInfo[transfer::kIsDownloading] = transfer::kIsDownloadingCancel;
  changed_.insert(guid);
  postOnMain(notifications::kNoticationFileUploadFail, found->second);
}

void FileTransfers::hanleFileData(ResponseFDATA& reply) {
  std::string guid = reply.fguid.value_or(std::string());
  auto active = downloads_.find(guid);
  if (active == downloads_.end()) {
    LOG_WARN("a piece of " << guid << ", which nobody asked for, dropped");
    return;
  }
  ActiveDownload& download = active->second;
  FileTransferRecord& record = recordFor(guid);
  record.customInfo[transfer::kIsDownloading] = transfer::kIsDownloadingData;

  if (!download.writer.isOpen()) {
    // A file that cannot be opened ends the download with its notice: no
    // record stays "downloading" for a piece that went nowhere.
    if (!fileFolder_) {
      LOG_ERROR("download " << guid << ": no account file folder");
      failDownload(guid);
      return;
    }
    // Asked for before the folder was known: a file whole under its name is
    // done here as it is at the request.
    if (isWholeUnderItsName(guid)) {
      completeDownload(guid);
      return;
    }
    if (!openPart(guid, download, record)) {
      LOG_ERROR("download " << guid << ": cannot open " << download.path.string());
      failDownload(guid);
      return;
    }
  }
  if (!download.started) {
    // The pieces start where "fstart" asked: whatever the part holds beyond
    // that (a stale earlier download) goes, and a part too short to resume
    // there cannot take them.
    std::int64_t localSize = download.writer.size();
    if (localSize < 0 || static_cast<std::uint64_t>(localSize) < download.offset) {
      LOG_ERROR("download " << guid << ": asked from " << download.offset << " but the local file has " << localSize
                            << " bytes");
      failDownload(guid);
      return;
    }
    if (static_cast<std::uint64_t>(localSize) > download.offset && !download.writer.truncate(download.offset)) {
      LOG_ERROR("download " << guid << ": the local file cannot be cut to " << download.offset);
      failDownload(guid);
      return;
    }
    download.started = true;
  }
  const std::uint64_t before = download.next;
  // The first piece of a download from the start makes a new file: no progress for it.
  const bool freshFile = !download.wroteAPiece && download.offset == 0;
  std::optional<std::uint64_t> expected = record.expectedSize();

  if (expected && before >= *expected) {  // already complete: nothing to write
    completeDownload(guid);
    return;
  }
  // A piece goes where the file ends after the previous one, or at its
  // "fpointer" where the server names one. One that does not fit there (or
  // that runs past the announced size) means the stream is out of step: the
  // download fails and keeps what was written in order, so a retry resumes.
  const std::uint64_t length = reply.fdata.size();
  const std::optional<std::uint64_t> pointer = reply.fpointer ? parseOffset(*reply.fpointer) : before;
  if (!pointer || *pointer != before || (expected && length > *expected - before)) {
    LOG_WARN("download " << guid << ": a piece of " << length << " bytes at \"" << reply.fpointer.value_or("(none)")
                         << "\" does not fit the file's " << before << " bytes; the download fails");
    failDownload(guid);
    return;
  }
  // However large the server says the file is (or says nothing), the
  // download ends once it would pass its limit.
  if (before + length > download.byteLimit) {
    LOG_WARN("download " << guid << ": past " << download.byteLimit << " bytes; stopped");
    stopTooLarge(guid);
    return;
  }
  if (length > 0) {
    if (!download.writer.writeAt(before, reply.fdata)) {
      LOG_ERROR("download " << guid << ": writing the local file failed");
      failDownload(guid);
      return;
    }
    download.next = before + length;
  }
  const std::uint64_t total = download.next;
  download.wroteAPiece = true;
  if (!freshFile && total > before) {
    isSendNextPack_ = false;
    postOnMain(notifications::kNoticationFileGettingData, std::map<std::string, std::uint64_t>{{guid, total}});
  }
  if (expected && total >= *expected) {
    completeDownload(guid);
  } else if (freshFile) {
    isSendNextPack_ = true;
  }
}

bool FileTransfers::openPart(const std::string& guid, ActiveDownload& download, const FileTransferRecord& record) {
  download.path = partFilePath(*fileFolder_, guid);
  std::error_code error;
  if (download.offset > 0 && !std::filesystem::exists(download.path, error)) {
    // Resumed with no part: from the file under the file's own name when it
    // is shorter than the whole file (one an earlier version left
    // unfinished there). It becomes the part, so it shows nowhere until
    // whole, and takes its name again then. A file of no known whole size
    // stays: only a whole part ever takes a download's name.
    const std::filesystem::path left = downloadFilePath(*fileFolder_, record.attachmentGuid, record.attachmentName);
    const std::optional<std::uint64_t> whole = wholeSizeOf(guid);
    if (whole && std::filesystem::is_regular_file(left, error)) {
      const auto size = std::filesystem::file_size(left, error);
      if (!error && size >= download.offset && size < *whole) std::filesystem::rename(left, download.path, error);
    }
  }
  return download.writer.open(download.path);
}

std::optional<std::uint64_t> FileTransfers::wholeSizeOf(const std::string& guid) const {
  if (auto known = attDict_.find(guid); known != attDict_.end())
    if (auto size = known->second.expectedSize()) return size;
  return context_.recordedDownloadSize(guid);
}

bool FileTransfers::isWholeUnderItsName(const std::string& guid) const {
  if (!fileFolder_) return false;
  const std::optional<std::uint64_t> whole = wholeSizeOf(guid);
  if (!whole) return false;
  const auto known = attDict_.find(guid);
  const std::optional<std::string> name = known != attDict_.end() ? known->second.attachmentName : std::nullopt;
  const std::filesystem::path file = downloadFilePath(*fileFolder_, guid, name);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  const auto size = std::filesystem::file_size(file, error);
  return !error && size == *whole;
}

void FileTransfers::failDownload(const std::string& guid) {
  FileTransferRecord& record = recordFor(guid);
  record.customInfo[transfer::kIsDownloading] = transfer::kIsDownloadingUnFinished;
  endTransfer(guid);
  postOnMain(notifications::kNoticationFileGetDataFail, record);
}

void FileTransfers::stopTooLarge(const std::string& guid) {
  std::filesystem::path partial;
  if (auto active = downloads_.find(guid); active != downloads_.end()) partial = active->second.path;
  FileTransferRecord& record = recordFor(guid);
  record.customInfo[transfer::kIsDownloading] = transfer::kIsDownloadingTooLarge;
  endTransfer(guid);  // closes the file
  if (!partial.empty()) {
    std::error_code ec;
    std::filesystem::remove(partial, ec);
  }
  postOnMain(notifications::kNoticationFileGetDataFail, record);
}

void FileTransfers::completeDownload(const std::string& guid) {
  FileTransferRecord& record = recordFor(guid);
  if (auto active = downloads_.find(guid); active != downloads_.end() && !active->second.path.empty()) {
    // Every byte is in: the part, on the disk, takes the file's name (an
    // older copy under it is replaced at once).
    ActiveDownload& download = active->second;
    const std::filesystem::path whole =
        download.path.parent_path() / downloadFileName(record.attachmentGuid, record.attachmentName);
    std::error_code error;
    if (download.writer.sync()) std::filesystem::rename(download.path, whole, error);
    else error = std::make_error_code(std::errc::io_error);
    if (error) {
      LOG_ERROR("download " << guid << ": the part cannot become " << whole.string() << ": " << error.message());
      failDownload(guid);
      return;
    }
    // The new name on the disk too: after a power cut the file is found
    // whole, not as the part of a download to continue.
    if (!platform::syncFolder(whole.parent_path()))
      LOG_WARN("download " << guid << ": the folder of " << whole.string() << " could not be synced");
  }
  record.customInfo[transfer::kIsDownloading] = transfer::kIsDownloadingFininsh;
  isSendNextPack_ = true;
  downloads_.erase(guid);  // closes the file
  downloadList_.erase(std::remove(downloadList_.begin(), downloadList_.end(), guid), downloadList_.end());
  infoPending_.erase(guid);

  FileTransferRecord stored;
  stored.attachmentGuid = record.attachmentGuid;
  stored.attachmentName = record.attachmentName;
  stored.attachmentSize = record.attachmentSize;
  stored.isDocFile = false;
  toMain_([&notes = notifications_, &context = context_, record, stored] {
    notes.post(notifications::kNoticationFileGetData, record);
    context.addAttachmentWith(stored);
    context.showFinishDownloadAttchement(record.attachmentName);
  });
}

void FileTransfers::failUpload(const std::string& guid, const char* state) {
  FileTransferRecord& record = recordFor(guid);
  record.customInfo[transfer::kIsDownloading] = state;
  uploads_.erase(guid);
  postOnMain(notifications::kNoticationFileUploadFail, record);
}

void FileTransfers::endTransfer(const std::string& guid) {
  uploads_.erase(guid);
  downloads_.erase(guid);
  infoPending_.erase(guid);
  downloadList_.erase(std::remove(downloadList_.begin(), downloadList_.end(), guid), downloadList_.end());
}

}  // namespace core
