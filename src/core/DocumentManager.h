#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/CommandStreamCutter.h"
#include "core/DocumentAccountSupport.h"
#include "core/DocumentItem.h"
#include "core/KvxCommand.h"
#include "core/SharedInstance.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/Files.h"
#include "platform/TcpSocket.h"
#include "platform/Timer.h"

namespace core {

// The root-list callback of the document browser: the root folders of one
// "DLRI" reply.
using DocumentListBlock = std::function<void(const DocumentFolderList&)>;

// Object of "kNotificationDownloadingDoc".
struct DocumentDownloadProgress {
  std::string objID;
  std::int64_t received = 0;  // bytes written so far
  std::int64_t total = 0;     // the reply's "content-length"
};

// The client of the company's document server, on a connection of its own:
// logs in with "DUSE", lists the roots ("DLRI", to the browser's callback),
// lists a folder ("DLSD", then "DGIA" for each folder of style "4") and
// downloads a document ("DDNF") into the account's document folder, posting
// the notifications of NotificationNames.h. Main thread only.
//
// Every connection logs in first; requests made before its "DUSE" answer wait
// for it and then go out in order, each exactly once. A connection that ends,
// or whose login is refused, takes its waiting requests with it (a running
// download fails with the error notification), and the next request connects
// again. A downloaded document is written under a safe base name of the
// reply's file name, its bytes going to the file as they arrive (documents
// of any size, with progress notices), written on a queue of its own, never
// on the main thread; when it cannot be written the download fails and
// nothing is stored. A document whose announced size would leave less than
// `kSpaceKeptFree` free in the document folder is refused before any byte
// is written, and one that brings more bytes than announced is stopped,
// its partial file removed; both fail with the error notification. A download whose answer sends no
// byte for `kDownloadSilence` fails, and the connection it was asked on is
// closed and opened again, so its late answer can never be taken for
// another document's.
//
// Listings are answered in the order asked on one connection: each "DLSD"
// answer lists the folder of the oldest listing request still unanswered,
// whatever folder ID the answer's own XML carries. A listing is posted once,
// when complete: at once without folders awaiting rights, else when the
// last of its "DGIA" questions is answered. The rights questions wait in one
// queue on the connection, across listings, and each answer, or "ERR"
// naming "DGIA", takes the oldest: an answer for an earlier listing is
// taken off and ignored, and a refused question leaves its folder
// unreadable (as an ace of "0"). A listing the connection drops before its
// answer, or that the server refuses, is posted as failed at once
// ("kNotificationChildDocumentsListFailed", or
// "kNotificationRootDocumentsListFailed" for the roots).
class DocumentManager : private platform::TcpSocketDelegate {
 public:
  // Keeps the root-list callback set while it lives. The browser holds it and
  // lets it go when it leaves; a later callback set by another screen is not
  // touched by an earlier token going away.
  class ResponseBlockToken {
   public:
    ResponseBlockToken() = default;
    ResponseBlockToken(ResponseBlockToken&&) noexcept = default;
    ResponseBlockToken& operator=(ResponseBlockToken&& other) noexcept;
    ResponseBlockToken(const ResponseBlockToken&) = delete;
    ResponseBlockToken& operator=(const ResponseBlockToken&) = delete;
    ~ResponseBlockToken() { reset(); }
    // Clears the callback now if it is still this token's.
    void reset();

   private:
    friend class DocumentManager;
    struct Slot;
    std::weak_ptr<Slot> slot_;
    std::uint64_t id_ = 0;
  };

  static constexpr platform::Duration kDownloadSilence = platform::seconds(60);
  // A download never leaves less than this free in the document folder.
  static constexpr std::uint64_t kSpaceKeptFree = 1ull << 30;

  // Documents are written on `fileQueue`.
  DocumentManager(platform::RunLoop& loop, platform::Network& network, platform::NotificationCenter& notifications,
                  AppDelegate& appDelegate, DocumentAccountSupport& account,
                  std::unique_ptr<platform::SerialQueue> fileQueue);
  ~DocumentManager() override;
  DocumentManager(const DocumentManager&) = delete;
  DocumentManager& operator=(const DocumentManager&) = delete;

  static DocumentManager& sharedManager() { return SharedInstance<DocumentManager>::require(); }

  // --- for the document screens
  // The root folders; the answer goes to the root-list callback.
  void getDocumentsListWithAccount(const std::string& account, const std::string& rootType);
  // A folder's children; the answer comes as "kNotificationChildDocumentsListDoc".
  void getChildDocumentsListWithObjID(const std::string& objID, const std::string& classID);
  // Downloads the document into the document folder.
  void downloadDocument(const std::shared_ptr<DocumentFile>& file);
  void downloadDocument(const std::string& rootID, const std::string& classID, const std::string& objID,
                        const std::string& userID, const std::string& userName, const std::string& flag);
  [[nodiscard]] ResponseBlockToken setResponseBlock(DocumentListBlock block);
  // The folder the listing being posted belongs to (the folder its request
  // asked for): "kNotificationChildDocumentsListDoc" names none, so a screen
  // compares this with its own folder.
  const std::string& listedFolderObjID() const { return listedFolderObjID_; }
  // The name a document called `name` gets in the document folder: blanks
  // removed, only the part after the last separator, control characters
  // replaced, a name over the file system's 255 bytes cut at a character
  // boundary keeping its extension; nothing when no usable name is left.
  // Screens look for a local copy under this name.
  static std::optional<std::string> documentFileName(const std::optional<std::string>& name);
  // The code of the server's refusal of the last login ("ERR" naming
  // "DUSE"); nothing once a login succeeds. Set before the listings the
  // refusal ends are posted as failed, so their screens can name it.
  const std::optional<std::string>& loginRefusal() const { return loginRefusal_; }
  // The ObjID of the running download; empty when none.
  const std::string& downloadDocumentFileID() const { return downloadDocumentFileID_; }
  // Ends the running download without a notice (a logout): a document
  // whose file is still being put in place is not kept.
  void setDownloadDocumentFileID(std::string objID);

  // --- connection
  // Closes the connection; waiting requests are dropped. Answers true.
  bool disconnection();
  // The signed-in account ended (logout, kick-off, a refused reconnect):
  // the connection closes, the running download ends without a notice (a
  // document still being put in place is neither kept nor recorded), and
  // the account's login, roles, refusal and listings go with it. Nothing
  // connects until the next account's session begins, so no login of the
  // ended account goes out for a screen still on its way out.
  void endAccountSession();
  // The next account's session begins: nothing asked for since the last
  // account ended stays, and the next request connects and logs in as the
  // account signed in then. Nothing changes while a session is open.
  void beginAccountSession();
  // Connects to the document server from the preferences unless connected or connecting.
  void start();
  bool connectionToServer(const std::string& host, std::int64_t port);
  bool isConnected() const { return clientSocket_->isConnected(); }
  // Writes the command's text form at once ("%" is not doubled on this connection).
  void sendCMD(KvxCommand& command);

  // --- state, for the screens and tests
  // Logged in on the present connection.
  bool isLogin() const { return isLogin_; }
  const std::optional<std::string>& userRoles() const { return userRoles_; }
  const DocumentItemList& allDocArray() const { return allDocArray_; }
  const DocumentFolderList& tempArray() const { return tempArray_; }
  std::int32_t currentNum() const { return currentNum_; }
  const DocumentFileList& allDownLoadDocFileArray() const { return allDownLoadDocFileArray_; }
  std::size_t waitingRequestCount() const { return waiting_.size(); }

 private:
  using RequestBuilder = std::function<KvxCommand()>;

  // Sends now when logged in, else keeps it for the "DUSE" answer of the
  // connection being opened; false (dropped) when no connection is under way.
  bool issue(RequestBuilder build);
  bool getLimitOfDocumentFolderWithAccount(const std::string& account, const std::string& objID,
                                           const std::string& classID);

  void socketDidConnect(const std::string& host, std::uint16_t port) override;
  void socketDidRead(const std::string& bytes) override;
  void socketDidDisconnect(platform::DisconnectCause cause, const std::string& description) override;

  void handleResponse(const KvxCommand& command);
  void handleLogin(const KvxCommand& command);
  void handleError(const KvxCommand& command);
  void DocumentArray(const DocumentItemList& records);
  // One rights answer (none: refused) for the oldest question waiting.
  void DocAce(std::optional<std::string> ace);
  void storeDocument(const KvxCommand& command);
  // The document's file is in place in `folder` (or could not be put
  // there): it is recorded and announced, or the download fails.
  void documentWritten(const std::string& objID, const std::string& name, const std::filesystem::path& folder,
                       std::optional<std::string> size, bool written);
  // The body of a "DDNF" reply for the running download goes to its file.
  CommandStreamCutter::BodyWriter routeBody(const KvxCommand& header);
  void writeDocumentPiece(std::string_view piece);
  // The document being received is not written after all: its partial file goes.
  void dropIncoming();
  // Ends the connection's state: waiting requests go, the cutter forgets.
  void endConnection();
  void failDownload(const std::string& reason);
  // (Re)starts the wait for the download's next bytes.
  void armDownloadSilence();
  // The running download's answer has been silent too long.
  void downloadWentSilent();
  // Whether a reply other than the document being put in place is awaited.
  bool awaitsReply() const;
  // More bytes followed the document being put in place than it announced:
  // it is not kept, and the connection, out of step, is closed.
  void documentRanOver();
  void postListing();
  void postListingFailed(const std::string& objID);
  void postRootListingFailed();

  platform::NotificationCenter& notifications_;
  AppDelegate& appDelegate_;
  DocumentAccountSupport& account_;
  std::unique_ptr<platform::TcpSocket> clientSocket_;
  CommandStreamCutter cutter_{"document", LineCodec::Gb18030};
  // The document whose bytes are arriving. Its file is used on the file queue only.
  struct IncomingDocument {
    // Declared so that clang sees it default-constructible inside this class.
    IncomingDocument() {}
    std::string objID;
    std::string name;  // empty: no usable name or folder, or refused; the bytes are read and dropped
    std::filesystem::path folder;
    std::shared_ptr<platform::AtomicFileWriter> file;
    std::int64_t received = 0;
    std::int64_t total = 0;
    std::int64_t announced = 0;  // bytes told in the last progress notice
  };
  std::optional<IncomingDocument> incoming_;
  platform::RunLoop& loop_;
  std::unique_ptr<platform::SerialQueue> fileQueue_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
  bool connecting_ = false;
  // An account's session is open: between an account's end and the next
  // one's beginning nothing connects.
  bool sessionOpen_ = true;
  bool isLogin_ = false;
  std::optional<std::string> userRoles_;
  std::vector<RequestBuilder> waiting_;
  // The folders of the "DLSD" requests sent or waiting, oldest first: the
  // server answers them in order on this connection.
  std::deque<std::string> listingRequests_;
  std::string listedFolderObjID_;
  // The "DLRI" requests sent or waiting on this connection, not yet answered.
  std::size_t rootListingRequests_ = 0;

  std::shared_ptr<ResponseBlockToken::Slot> responseSlot_;

  DocumentItemList allDocArray_;
  DocumentFolderList tempArray_;
  std::int32_t currentNum_ = 0;
  // The "DGIA" questions sent or waiting on this connection, oldest first,
  // each with the listing it belongs to.
  struct RightsQuestion {
    std::uint64_t listing = 0;
    std::shared_ptr<DocumentFolder> folder;
  };
  std::deque<RightsQuestion> rightsQuestions_;
  std::uint64_t listing_ = 0;  // the listing being completed (counts up per "DLSD" answer)
  DocumentFileList allDownLoadDocFileArray_;
  std::string downloadDocumentFileID_;
  std::optional<std::string> loginRefusal_;
  // The running download whose bytes have all come and whose file is being
  // put in place: the connection no longer matters to it. Set to true when
  // the download is ended before that (a logout): the file queue then leaves
  // the file out.
  std::string placing_;
  std::shared_ptr<std::atomic<bool>> placingEnded_;
  // A reply of no kind this server sends came while a document was being put in place.
  bool strayReply_ = false;
  // Runs while a download waits for the next byte of its answer.
  platform::Timer downloadSilence_;
};

}  // namespace core
