#include "core/DocumentManager.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/DocumentRequests.h"
#include "core/DocumentResponses.h"
#include "core/LinkWatches.h"
#include "core/ServerAddress.h"
#include "core/DocumentRights.h"
#include "core/NotificationNames.h"
#include "core/PropertyKeys.h"
#include "core/UserTexts.h"
#include "core/Verbs.h"
#include "platform/Files.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"

namespace core {

namespace {

constexpr char kStyleAwaitingRights[] = "4";
constexpr char kDownloadRootID[] = " ";
constexpr char kDownloadClassID[] = "100";
constexpr char kDownloadFlag[] = "16";
// A progress notice after each further this many bytes of a document.
constexpr std::int64_t kProgressStep = 1 << 20;

std::string withoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

}  // namespace

std::optional<std::string> DocumentManager::documentFileName(const std::optional<std::string>& name) {
  std::string stored = withoutBlanks(name.value_or(""));
  std::size_t cut = stored.find_last_of("/\\");
  if (cut != std::string::npos) stored.erase(0, cut + 1);
  if (stored.empty() || stored == "." || stored == "..") return std::nullopt;
  // A name too long for the file system is cut, keeping its extension; one
  // that fits keeps the name its copy was always written under.
  return platform::fittedFileName(platform::safeFileName(stored));
}

// ---------------------------------------------------------------- root-list callback

struct DocumentManager::ResponseBlockToken::Slot {
  DocumentListBlock block;
  std::uint64_t owner = 0;  // the token that set `block`
  std::uint64_t nextId = 1;
};

DocumentManager::ResponseBlockToken& DocumentManager::ResponseBlockToken::operator=(
    ResponseBlockToken&& other) noexcept {
  if (this != &other) {
    reset();
    slot_ = std::move(other.slot_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void DocumentManager::ResponseBlockToken::reset() {
  if (auto slot = slot_.lock(); slot && slot->owner == id_) {
    slot->block = nullptr;
    slot->owner = 0;
  }
  slot_.reset();
  id_ = 0;
}

DocumentManager::ResponseBlockToken DocumentManager::setResponseBlock(DocumentListBlock block) {
  ResponseBlockToken token;
  token.id_ = responseSlot_->nextId++;
  token.slot_ = responseSlot_;
  responseSlot_->block = std::move(block);
  responseSlot_->owner = token.id_;
  return token;
}

// ---------------------------------------------------------------- life

DocumentManager::DocumentManager(platform::RunLoop& loop, platform::Network& network,
                                 platform::NotificationCenter& notifications, AppDelegate& appDelegate,
                                 DocumentAccountSupport& account, std::unique_ptr<platform::SerialQueue> fileQueue)
    : notifications_(notifications),
      appDelegate_(appDelegate),
      account_(account),
      clientSocket_(network.makeSocket()),
      loop_(loop),
      fileQueue_(std::move(fileQueue)),
      responseSlot_(std::make_shared<ResponseBlockToken::Slot>()),
      downloadSilence_(loop) {
  clientSocket_->setDelegate(this);
  clientSocket_->setLinkWatch(kServerLinkWatch);
  cutter_.setBodyRouter([this](const KvxCommand& header) { return routeBody(header); });
}

DocumentManager::~DocumentManager() {
  alive_.reset();
  clientSocket_->setDelegate(nullptr);
  clientSocket_->close();
  dropIncoming();
  fileQueue_.reset();  // finishes its writes while the files are still there
}

// ---------------------------------------------------------------- connection

void DocumentManager::start() {
  if (clientSocket_->isConnected() || connecting_) return;
  if (!sessionOpen_) {
    LOG_INFO("document server: no account signed in; not connecting");
    return;
  }
  auto host = account_.docServerIP();
  if (!host || host->empty()) {
    LOG_WARN("document server: no address to connect to");
    return;
  }
  connectionToServer(*host, account_.docServerPort());
}

bool DocumentManager::connectionToServer(const std::string& host, std::int64_t port) {
  auto valid = serveraddress::portInRange(port);
  connecting_ = valid && clientSocket_->connectToHost(host, *valid);
  if (!connecting_) LOG_WARN("document server: cannot connect to " << host << ":" << port);
  return connecting_;
}

bool DocumentManager::disconnection() {
  loginRefusal_.reset();
  clientSocket_->close();
  endConnection();
  return true;
}

void DocumentManager::endAccountSession() {
  sessionOpen_ = false;
  setDownloadDocumentFileID({});
  disconnection();
  userRoles_.reset();
  allDocArray_.clear();
  tempArray_.clear();
  currentNum_ = 0;
  listedFolderObjID_.clear();
  allDownLoadDocFileArray_.clear();
}

void DocumentManager::beginAccountSession() {
  if (sessionOpen_) return;
  // What a screen of the ended account asked for since is nobody's.
  endAccountSession();
  sessionOpen_ = true;
}

void DocumentManager::endConnection() {
  downloadSilence_.stop();
  connecting_ = false;
  isLogin_ = false;
  waiting_.clear();
  rightsQuestions_.clear();
  cutter_.reset();
  dropIncoming();  // a part-written document goes with its connection
  // The listings asked on this connection will not come: their levels say so now.
  std::deque<std::string> dropped = std::exchange(listingRequests_, {});
  // A listing still waiting for rights answers will not complete either.
  if (!tempArray_.empty() && static_cast<std::size_t>(currentNum_) < tempArray_.size()) {
    tempArray_.clear();
    postListingFailed(listedFolderObjID_);
  }
  for (const std::string& objID : dropped) postListingFailed(objID);
  if (std::exchange(rootListingRequests_, 0) > 0) postRootListingFailed();
}

void DocumentManager::sendCMD(KvxCommand& command) {
  LOG_VERBOSE("document server: sending " << command.cmdName);
  clientSocket_->write(command.commandUTF8Encoding(false, PercentEscaping::Unchanged));
}

void DocumentManager::socketDidConnect(const std::string& host, std::uint16_t port) {
  LOG_INFO("document server: connected to " << host << ":" << port << ", logging in");
  connecting_ = false;
  isLogin_ = false;
  // This connection's login decides anew.
  loginRefusal_.reset();
  cutter_.reset();
  // The server takes the password as typed; it never goes into the log.
  RequestDUSE login(RequestDUSE::escapeAccount(appDelegate_.userAccount().value_or("")),
                    appDelegate_.userPassword().value_or(""));
  sendCMD(login.kvxCmd);
}

void DocumentManager::socketDidRead(const std::string& bytes) {
  strayReply_ = false;
  cutter_.parseDataStream(bytes, [this](KvxCommand& command) { handleResponse(command); });
  // Bytes after a document's announced end, when nothing else is awaited
  // (or that make no reply), are more of the document than it said it has.
  if (!placing_.empty() && (strayReply_ || (!cutter_.idle() && !awaitsReply()))) documentRanOver();
}

bool DocumentManager::awaitsReply() const {
  return !isLogin_ || !listingRequests_.empty() || rootListingRequests_ > 0 || !rightsQuestions_.empty();
}

void DocumentManager::documentRanOver() {
  LOG_WARN("document server: more bytes than announced follow the document " << placing_ << "; not kept");
  if (placingEnded_) placingEnded_->store(true);
  const bool running = downloadDocumentFileID_ == placing_;
  clientSocket_->close();
  endConnection();
  if (running) failDownload(platform::localized(texts::kDocumentLongerThanAnnounced));
}

void DocumentManager::socketDidDisconnect(platform::DisconnectCause cause, const std::string& description) {
  LOG_INFO("document server: connection ended (" << description << ")");
  endConnection();
  // The person reads the cause from the string table, not the platform's own words.
  if (!downloadDocumentFileID_.empty() && downloadDocumentFileID_ != placing_)
    failDownload(platform::localized(platform::disconnectDescription(cause)));
}

// ---------------------------------------------------------------- requests

bool DocumentManager::issue(RequestBuilder build) {
  if (isLogin_) {
    KvxCommand command = build();
    sendCMD(command);
  } else if (connecting_ || clientSocket_->isConnected()) {
    waiting_.push_back(std::move(build));
  } else {
    LOG_WARN("document server: not connected; request dropped");
    return false;
  }
  return true;
}

void DocumentManager::getDocumentsListWithAccount(const std::string& account, const std::string& rootType) {
  start();
  // The roles are those of the login that the request goes out after.
  if (issue([this, account, rootType] { return RequestDLRI(account, rootType, userRoles_.value_or("")).kvxCmd; }))
    ++rootListingRequests_;
}

void DocumentManager::getChildDocumentsListWithObjID(const std::string& objID, const std::string& classID) {
  start();
  if (issue([objID, classID] { return RequestDLSD(objID, classID).kvxCmd; })) listingRequests_.push_back(objID);
}

bool DocumentManager::getLimitOfDocumentFolderWithAccount(const std::string& account, const std::string& objID,
                                                          const std::string& classID) {
  return issue([this, account, objID, classID] {
    return RequestDGIA(objID, classID, account, userRoles_.value_or("")).kvxCmd;
  });
}

void DocumentManager::downloadDocument(const std::shared_ptr<DocumentFile>& file) {
  if (!file) return;
  allDownLoadDocFileArray_.push_back(file);
  downloadDocumentFileID_ = file->ObjID.value_or("");
  start();
  std::string objID = downloadDocumentFileID_;
  std::string userID = account_.ownUserID().value_or("");
  bool issued = issue([objID, userID] {
    return RequestDDNF(kDownloadRootID, kDownloadClassID, objID, "", userID, kDownloadFlag).kvxCmd;
  });
  if (!issued) failDownload(platform::localized(platform::disconnectDescription(platform::DisconnectCause::Other)));
  else armDownloadSilence();
}

void DocumentManager::downloadDocument(const std::string& rootID, const std::string& classID,
                                       const std::string& objID, const std::string& userID,
                                       const std::string& userName, const std::string& flag) {
  downloadDocumentFileID_ = objID;
  start();
  bool issued = issue([=] { return RequestDDNF(rootID, classID, objID, userName, userID, flag).kvxCmd; });
  if (!issued) failDownload(platform::localized(platform::disconnectDescription(platform::DisconnectCause::Other)));
  else armDownloadSilence();
}

void DocumentManager::setDownloadDocumentFileID(std::string objID) {
  downloadDocumentFileID_ = std::move(objID);
  if (downloadDocumentFileID_.empty()) downloadSilence_.stop();
  if (!placing_.empty() && placing_ != downloadDocumentFileID_ && placingEnded_) placingEnded_->store(true);
}

void DocumentManager::armDownloadSilence() {
  downloadSilence_.start(kDownloadSilence, false, [this] { downloadWentSilent(); });
}

void DocumentManager::downloadWentSilent() {
  LOG_WARN("document server: no answer to the download of " << downloadDocumentFileID_ << "; reconnecting");
  // The answer may still come on this connection; it must not meet the next download there.
  clientSocket_->close();
  endConnection();
  if (!downloadDocumentFileID_.empty()) failDownload(platform::localized(texts::kDocumentServerSilent));
  start();
}

// ---------------------------------------------------------------- replies

void DocumentManager::handleResponse(const KvxCommand& command) {
  const std::string& verb = command.cmdName;
  if (verb == verbs::kDUSE) {
    handleLogin(command);
  } else if (verb == verbs::kDLRI) {
    if (rootListingRequests_ > 0) --rootListingRequests_;
    ResponseDLRI reply;
    reply.unpackResolve(command);
    // Copied first: the callback may replace itself.
    if (DocumentListBlock block = responseSlot_->block) block(reply.documentFolderArray);
  } else if (verb == verbs::kDLSD) {
    ResponseDLSD reply;
    reply.unpackResolve(command);
    std::string asked;
    if (!listingRequests_.empty()) {
      asked = std::move(listingRequests_.front());
      listingRequests_.pop_front();
    }
    listedFolderObjID_ = asked;
    currentNum_ = 0;
    ++listing_;
    allDocArray_ = std::move(reply.documentArray);
    DocumentArray(allDocArray_);
  } else if (verb == verbs::kDGIA) {
    DocAce(command.GetProp(props::kReplyAce).value_or(""));
  } else if (verb == verbs::kDDNF) {
    storeDocument(command);
  } else if (verb == verbs::kERR) {
    handleError(command);
  } else if (!placing_.empty()) {
    strayReply_ = true;
  }
}

void DocumentManager::handleLogin(const KvxCommand& command) {
  userRoles_ = command.GetProp(props::kReplyRoles).value_or("");
  isLogin_ = true;
  loginRefusal_.reset();
  // Each waiting request goes out once, in the order it was made.
  std::vector<RequestBuilder> waiting = std::exchange(waiting_, {});
  for (auto& build : waiting) {
    KvxCommand request = build();
    sendCMD(request);
  }
}

void DocumentManager::handleError(const KvxCommand& command) {
  const std::string code = command.GetArg(1).value_or("");
  const std::optional<std::string> failedVerb = command.GetProp(props::kMethod);
  LOG_WARN("document server: error " << code << " for " << failedVerb.value_or("(no verb)"));
  if (failedVerb == verbs::kDUSE) {
    // Refused login: nothing waiting can be answered on this connection; the
    // next request connects and logs in again.
    loginRefusal_ = code;
    clientSocket_->close();
    endConnection();
  }
  // A refused listing answers the oldest one asked: its level says so.
  if (failedVerb == verbs::kDLSD && !listingRequests_.empty()) {
    const std::string objID = std::move(listingRequests_.front());
    listingRequests_.pop_front();
    postListingFailed(objID);
  }
  if (failedVerb == verbs::kDLRI && rootListingRequests_ > 0) {
    --rootListingRequests_;
    postRootListingFailed();
  }
  // A refused rights question is answered: its folder is not readable.
  if (failedVerb == verbs::kDGIA) DocAce(std::nullopt);
  // An error that names another request is not the download's.
  const bool aboutDownload = !failedVerb || failedVerb == verbs::kDDNF || failedVerb == verbs::kDUSE;
  if (aboutDownload && !downloadDocumentFileID_.empty() && downloadDocumentFileID_ != placing_) failDownload(code);
}

void DocumentManager::failDownload(const std::string& reason) {
  downloadSilence_.stop();
  std::map<std::string, std::string> failure{{std::exchange(downloadDocumentFileID_, std::string()), reason}};
  notifications_.post(notifications::kNotificationErrorDownloadDoc, failure);
}

void DocumentManager::postListing() {
  notifications_.post(notifications::kNotificationChildDocumentsListDoc, allDocArray_);
}

void DocumentManager::postListingFailed(const std::string& objID) {
  notifications_.post(notifications::kNotificationChildDocumentsListFailed, objID);
}

void DocumentManager::postRootListingFailed() {
  notifications_.post(notifications::kNotificationRootDocumentsListFailed, {});
}

void DocumentManager::DocumentArray(const DocumentItemList& records) {
  tempArray_.clear();
  const std::string ownUserID = account_.ownUserID().value_or("");
  for (const DocumentItem& item : records) {
    auto* folder = std::get_if<std::shared_ptr<DocumentFolder>>(&item);
    if (!folder) continue;
    if ((*folder)->style == kStyleAwaitingRights) {
      tempArray_.push_back(*folder);
      // Asked now (or once logged in), answered in the order asked; a
      // question that cannot go out leaves its folder unreadable.
      if (getLimitOfDocumentFolderWithAccount(ownUserID, (*folder)->ObjID.value_or(""),
                                              (*folder)->mClassID.value_or(""))) {
        rightsQuestions_.push_back(RightsQuestion{listing_, *folder});
      } else {
        (*folder)->Ace = "0";
        (*folder)->isRead = false;
        ++currentNum_;
      }
    } else {
      (*folder)->isRead = true;
    }
  }
  // Posted once, when complete.
  if (static_cast<std::size_t>(currentNum_) == tempArray_.size()) postListing();
}

void DocumentManager::DocAce(std::optional<std::string> ace) {
  if (rightsQuestions_.empty()) {
    LOG_WARN("document server: a rights answer nobody asked for; ignored");
    return;
  }
  RightsQuestion question = std::move(rightsQuestions_.front());
  rightsQuestions_.pop_front();
  // An answer for an earlier listing has nothing left to complete.
  if (question.listing != listing_ || tempArray_.empty()) return;
  // A refused question leaves the folder as an ace of "0" would: not readable.
  const std::string code = ace ? withoutBlanks(std::move(*ace)) : std::string("0");
  question.folder->Ace = code;
  question.folder->isRead = DocumentRights::grantedFolderIsRead(code);
  ++currentNum_;
  if (static_cast<std::size_t>(currentNum_) == tempArray_.size()) postListing();
}

CommandStreamCutter::BodyWriter DocumentManager::routeBody(const KvxCommand& header) {
  if (header.cmdName != verbs::kDDNF || downloadDocumentFileID_.empty()) return {};
  armDownloadSilence();
  dropIncoming();
  incoming_.emplace();
  incoming_->objID = downloadDocumentFileID_;
  incoming_->total = header.m_nBodySize;
  auto name = documentFileName(header.GetProp(props::kReplyFileName));
  auto folder = account_.absoluteDocPath();
  if (name && folder) {
    // Refused before a byte is written when it would leave the disk nearly
    // full; a folder whose free space cannot be told is written to (a write
    // that fails still fails the download).
    const auto free = account_.freeSpace(*folder);
    const auto total = static_cast<std::uint64_t>(std::max<std::int64_t>(incoming_->total, 0));
    if (free && (*free < kSpaceKeptFree || total > *free - kSpaceKeptFree)) {
      LOG_WARN("document server: " << incoming_->total << " bytes of " << downloadDocumentFileID_
                                   << " do not fit the free space; refused");
      failDownload(platform::localized(texts::kDocumentNoSpace));
    } else {
      incoming_->name = *name;
      incoming_->folder = *folder;
      incoming_->file = std::make_shared<platform::AtomicFileWriter>();
      fileQueue_->async([file = incoming_->file, path = *folder / *name] {
        if (!file->open(path)) LOG_WARN("document server: cannot write " << path.string());
      });
    }
  }
  // The body is read to its end in every case; only a usable file takes it.
  return [this](std::string_view piece) { writeDocumentPiece(piece); };
}

void DocumentManager::writeDocumentPiece(std::string_view piece) {
  if (!incoming_) return;
  IncomingDocument& doc = *incoming_;
  doc.received += static_cast<std::int64_t>(piece.size());
  const bool running = doc.objID == downloadDocumentFileID_;
  if (!piece.empty() && running) armDownloadSilence();
  // The body ends at its announced size (bytes after it are read as what follows).
  if (doc.name.empty()) return;
  fileQueue_->async([file = doc.file, bytes = std::string(piece)] { file->append(bytes); });
  if (doc.received - doc.announced >= kProgressStep || doc.received == doc.total) {
    doc.announced = doc.received;
    notifications_.post(notifications::kNotificationDownloadingDoc,
                        DocumentDownloadProgress{doc.objID, doc.received, doc.total});
  }
}

void DocumentManager::dropIncoming() {
  if (incoming_ && incoming_->file)
    fileQueue_->async([file = std::exchange(incoming_->file, nullptr)] { file->abandon(); });
  incoming_.reset();
}

void DocumentManager::storeDocument(const KvxCommand& command) {
  // A body that went to its file as it came, or the reply's own (none at all).
  std::optional<IncomingDocument> incoming = std::exchange(incoming_, std::nullopt);
  if (downloadDocumentFileID_.empty() || (incoming && incoming->objID != downloadDocumentFileID_)) {
    LOG_WARN("document server: a document arrived with no download running; dropped");
    if (incoming && incoming->file) fileQueue_->async([file = std::move(incoming->file)] { file->abandon(); });
    return;
  }
  const std::string objID = downloadDocumentFileID_;
  // Every byte has come; the file is put in place on the file queue, and a
  // connection lost meanwhile no longer fails the download.
  downloadSilence_.stop();
  placing_ = objID;
  placingEnded_ = std::make_shared<std::atomic<bool>>(false);
  auto ended = placingEnded_;
  std::optional<std::string> size = command.GetProp(props::kContentLength);
  auto written = std::make_shared<bool>(false);
  auto done = [this, alive = std::weak_ptr<char>(alive_), objID, written, size](const std::string& name,
                                                                               const std::filesystem::path& folder) {
    return [this, alive, objID, written, size, name, folder] {
      if (alive.lock()) documentWritten(objID, name, folder, size, *written);
    };
  };
  if (incoming) {
    fileQueue_->async([this, file = std::move(incoming->file), written, ended,
                       finish = done(incoming->name, incoming->folder)] {
      const bool keep = file && !ended->load();
      *written = keep && file->commit();
      if (file && !keep) file->abandon();
      loop_.post(finish);
    });
    return;
  }
  const std::optional<std::string> name = documentFileName(command.GetProp(props::kReplyFileName));
  const auto folder = account_.absoluteDocPath();
  if (!name || !folder) {
    documentWritten(objID, "", {}, size, false);
    return;
  }
  fileQueue_->async([this, path = *folder / *name, bytes = command.content, written, ended,
                     finish = done(*name, *folder)] {
    *written = !ended->load() && platform::writeFileAtomically(path, bytes);
    loop_.post(finish);
  });
}

void DocumentManager::documentWritten(const std::string& objID, const std::string& name,
                                      const std::filesystem::path& folder, std::optional<std::string> size,
                                      bool written) {
  // Its download may have been ended meanwhile (a logout).
  bool ended = false;
  if (placing_ == objID) {
    ended = placingEnded_ && placingEnded_->load();
    placing_.clear();
    placingEnded_.reset();
  }
  const bool running = downloadDocumentFileID_ == objID;
  if (!written) {
    if (running) {
      LOG_WARN("document server: the document " << objID << " could not be written");
      failDownload(platform::localized(texts::kDocumentNotSaved));
    }
    return;
  }
  if (ended) {
    // Put in place just before its download was ended: nothing records it, so it goes.
    LOG_WARN("document server: the document " << objID << " was ended before it was recorded; removed");
    fileQueue_->async([path = folder / name] {
      std::error_code error;
      std::filesystem::remove(path, error);
    });
    return;
  }
  // The row that says whose file this is goes in before the notice, so the
  // screens that look for the copy on the notice find it.
  DownloadedDocument document;
  document.objID = objID;
  document.name = name;
  document.size = std::move(size);
  for (const auto& file : allDownLoadDocFileArray_) {
    if (file->ObjID.value_or("") != objID) continue;
    document.createName = file->createName;
    document.createDate = file->createDate;
    document.modifyDate = file->modifyDate;
    break;
  }
  account_.addDownloadedDocument(document);
  notifications_.post(notifications::kNotificationFininshDownloadDoc, objID);
  // An observer may have started the next download meanwhile.
  if (downloadDocumentFileID_ == objID) downloadDocumentFileID_.clear();
}

}  // namespace core
