#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/CommandStreamCutter.h"
#include "core/KvxCommand.h"

namespace platform::sim {
class SimNetwork;
}  // namespace platform::sim

namespace peer {

// A folder of the fake document server.
struct FakeDocFolder {
  std::string objID;
  std::string name;
  std::string classID = "101";
  std::string type;    // roots: "1" public, "3" personal
  std::string style;   // "4": the client asks its rights with "DGIA"
  std::string ace = "1";
  std::optional<std::string> grantedAce;  // the "DGIA" answer; `ace` when absent
  std::optional<std::string> rightsRefusal;  // "DGIA" is answered by "ERR" with this code
  std::string creator = "admin";
  std::string createDate = "2015-03-02 09:30:00";
};

// A file of the fake document server.
struct FakeDocFile {
  std::string objID;
  std::string name;
  std::string bytes;
  // A document of this many made-up bytes (`generatedByte`) instead of
  // `bytes`, sent piece by piece so that the server never holds it whole.
  std::uint64_t generatedSize = 0;
  std::optional<std::string> ace;         // no attribute when absent
  std::optional<std::string> replyName;   // the "filename" of its "DDNF" reply; `name` when absent
  std::optional<std::string> errorCode;   // "DDNF" is answered by "ERR" with this code
  std::string creator = "admin";
  std::string createDate = "2015-03-02 09:30:00";
  std::string modifyDate = "2015-03-04 17:05:09";
};

// A stand-in for the company's document server: a tree of folders and files,
// rights per folder, downloads and "ERR". Command lines go out in GB18030,
// listings as GB18030 XML, documents as their bytes. Runs in-process on the
// simulated network (`listenOn`) or, through `accept`/`onBytes`/`onClosed`,
// on any transport (the loopback program).
class FakeDocumentServer {
 public:
  // The server's end of one connection.
  struct Link {
    std::function<void(const std::string&)> send;
    std::function<void()> close;
    // Runs the task once what was sent before has been delivered (none: at once).
    std::function<void(std::function<void()>)> later;
  };

  // Byte `i` of a generated document.
  static char generatedByte(std::uint64_t i) { return static_cast<char>((i * 131 + (i >> 13)) & 0xFF); }

  static constexpr const char* kLoginRefusedCode = "1001";

  FakeDocumentServer();
  ~FakeDocumentServer();
  FakeDocumentServer(const FakeDocumentServer&) = delete;
  FakeDocumentServer& operator=(const FakeDocumentServer&) = delete;

  void listenOn(platform::sim::SimNetwork& network, const std::string& host, std::uint16_t port);

  // --- the accounts and the tree
  // The one account the server knows (it replaces any others).
  void setAccount(std::string account, std::string password, std::string roles);
  // One more account the server lets log in, each with its own roles.
  void addAccount(std::string account, std::string password, std::string roles);
  // Lists the folder among the roots ("DLRI"); a root may be listed more than
  // once, each call adding one entry (the last call's folder is the one browsed).
  void addRoot(const FakeDocFolder& folder);
  // Lists no root any more (their folders can still be browsed).
  void clearRoots() { rootEntries_.clear(); }
  void addFolder(const std::string& parentObjID, const FakeDocFolder& folder);
  void addFile(const std::string& parentObjID, const FakeDocFile& file);
  // Every folder under `dir` becomes a root (type "1") and its contents
  // folders and files, all with the rights code "17" (open, and their files
  // downloadable); ObjIDs are made up in walking order.
  void loadTree(const std::filesystem::path& dir);

  // --- behaviour
  // Replies to requests of `verb` wait until `release(verb)`.
  void hold(const std::string& verb);
  void release(const std::string& verb);
  // The next request of `verb` is answered by these bytes instead.
  void answerNextWith(const std::string& verb, std::string bytes);
  // Each reply goes out in pieces of this many bytes (0: whole).
  void setChunkSize(std::size_t bytes) { chunkSize_ = bytes; }
  // How the listing's "FSML" element writes the folder's ID (as asked when unset).
  std::function<std::string(const std::string& objID)> listingObjID;
  // Writes to the current connection now; false when there is none.
  bool sendNow(const std::string& bytes);
  void closeConnection();

  // --- what happened
  const std::vector<core::KvxCommand>& received() const { return received_; }
  std::vector<std::string> receivedVerbs() const;
  // Every byte received, over all connections.
  const std::string& receivedBytes() const { return receivedBytes_; }
  // The account of the last "DUSE", its "%XX" read as GB18030 bytes.
  const std::string& lastLoginAccount() const { return lastLoginAccount_; }
  std::size_t connectionCount() const { return connections_; }
  bool isConnected() const { return link_.has_value(); }

  // --- transport side
  void accept(Link link);
  void onBytes(const std::string& bytes);
  void onClosed();
  std::function<void(const core::KvxCommand&)> onReceived;  // after recording

  // A reply's bytes as the server writes them: header lines in GB18030, the body as given.
  static std::string encodeReply(const std::string& verb, const std::vector<std::string>& params,
                                 const std::vector<std::pair<std::string, std::string>>& props,
                                 const std::string& body = {});

 private:
  struct Node {
    std::optional<FakeDocFolder> folder;
    std::optional<FakeDocFile> file;
    std::vector<std::string> children;  // ObjIDs, in order of adding
  };

  void handle(const core::KvxCommand& command);
  std::string answer(const core::KvxCommand& command);
  std::string rootsListing() const;
  std::string folderListing(const std::string& objID, const std::string& classID) const;
  void deliver(const std::string& verb, const std::string& bytes);
  // Sends a generated document's bytes from `offset` on, a piece at a time.
  void sendGenerated(std::uint64_t offset, std::uint64_t size, std::size_t connection);
  void write(const std::string& bytes);

  struct Account {
    std::string password, roles;
  };
  std::map<std::string, Account> accounts_{{"alice", {"secret", "R1,R2"}}};
  std::vector<FakeDocFolder> rootEntries_;
  std::map<std::string, Node> nodes_;
  std::set<std::string> held_;
  std::map<std::string, std::vector<std::string>> heldReplies_;
  std::map<std::string, std::vector<std::string>> nextAnswers_;
  std::size_t chunkSize_ = 0;

  std::vector<core::KvxCommand> received_;
  std::string receivedBytes_;
  std::string lastLoginAccount_;
  std::optional<Link> link_;
  std::size_t connections_ = 0;
  bool loggedIn_ = false;
  core::CommandStreamCutter cutter_{"fake document server"};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace peer
