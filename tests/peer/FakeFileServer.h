#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/KvxCommand.h"
#include "platform/sim/SimNetwork.h"

namespace peer {

// One file-form command as a file server writes it: the length prefix, the
// verb, "CmdID:1", the properties unescaped and, with a body, a lower-case
// "content-length" (the client's reader takes no other spelling).
std::string fileFormCommand(const std::string& verb, const std::vector<std::pair<std::string, std::string>>& props,
                            std::string_view body = {});
void appendFileFormCommand(std::string& out, const std::string& verb,
                           const std::vector<std::pair<std::string, std::string>>& props, std::string_view body = {});

// A fake of the company's file server. Keeps uploaded files by guid (resuming
// an upload whose name, size and digest match), serves downloads in pieces
// from the offset asked for, and can refuse transfers, stall, or drop a
// connection after so many bytes. The same object serves in-process on the
// simulated network (`listen`) and on loopback (`FakeFileServerLoopback`).
class FakeFileServer {
 public:
  struct StoredFile {
    std::string name;
    std::uint64_t size = 0;  // announced size
    std::string md5;
    std::string data;        // what has arrived so far
    bool complete() const { return data.size() == size; }
  };

  // The error code texts it answers with.
  static constexpr const char* kNoError = "0";
  static constexpr const char* kNoSuchFile = "1";
  static constexpr const char* kBadOffset = "2";
  static constexpr const char* kDigestMismatch = "3";

  // One client connection: bytes in, bytes out.
  class Session {
   public:
    explicit Session(FakeFileServer& server);
    void onBytes(std::string_view bytes);
    // Up to `max` bytes for the client (download pieces are made as they are
    // reached); empty when nothing waits.
    std::string takeOutput(std::size_t max);
    bool hasOutput() const;
    // The server wants this connection closed once its output is sent.
    bool shouldClose() const { return closing_; }

   private:
    friend class FakeFileServer;
    struct Pending {
      std::string bytes;                // a reply, or
      std::string streamGuid;           // the place of a download's pieces
    };
    struct Stream {
      std::uint64_t next = 0;
      bool sentOne = false;
    };
    void handle(core::KvxCommand& cmd);
    void reply(std::string bytes) { out_.push_back(Pending{std::move(bytes), {}}); }

    FakeFileServer& server_;
    std::string buffer_;
    std::size_t readPos_ = 0;
    std::optional<core::KvxCommand> cmd_;
    std::deque<Pending> out_;
    std::map<std::string, Stream> streams_;
    std::uint64_t received_ = 0;
    std::uint64_t sent_ = 0;
    std::optional<std::uint64_t> dropAfterSent_;
    std::optional<std::uint64_t> dropAfterReceived_;
    bool closing_ = false;
  };

  // --- files ---
  void putFile(const std::string& guid, const std::string& name, std::string data);
  const StoredFile* file(const std::string& guid) const;
  // Made when missing; to seed a partial upload.
  StoredFile& storedFile(const std::string& guid) { return files_[guid]; }

  // --- behaviour ---
  std::size_t pieceSize = 8096;
  // Each "fdata" names its "fpointer". A server sends a piece as its fguid
  // and the bytes alone, in file order from the offset asked for, and so
  // does this one unless a test asks for the offsets.
  bool sendPointers = false;
  bool stallDownloads = false; // accept "fstart" for a download, send nothing
  bool recordCommands = true;  // keep every received command in `received`
  // "fcancel" for this guid ("*": every guid), with "ferror" when given.
  void refuseUpload(const std::string& guid, std::optional<std::string> ferror);
  void refuseDownload(const std::string& guid, std::optional<std::string> ferror);
  // "finfo" for this guid gives this size text instead of the file's (none:
  // no "fsize" at all).
  void announceSize(const std::string& guid, std::optional<std::string> fsize) { announcedSizes_[guid] = fsize; }
  // The next connection is closed after the server sent / received so many
  // bytes; with `dropSilently` the server's side just goes quiet instead (its
  // machine gone), as the simulated network's `vanish`.
  bool dropSilently = false;
  void dropNextConnectionAfterSent(std::uint64_t bytes) { dropAfterSent_ = bytes; }
  void dropNextConnectionAfterReceived(std::uint64_t bytes) { dropAfterReceived_ = bytes; }

  std::unique_ptr<Session> openSession();

  // --- in-process, on the simulated network ---
  void listen(platform::sim::SimNetwork& network, const std::string& host, std::uint16_t port);
  bool byteByByte = false;  // every byte reaches the client as a read of its own
  // On the simulated network, replies and pieces go out one at a time this
  // far apart (a slow server); zero sends all at once.
  platform::Duration pieceInterval{0};
  // Raw bytes to the client of the latest connection, and closing it as the peer.
  void sendToClient(const std::string& bytes);
  void closeClient();

  // --- what happened ---
  std::vector<core::KvxCommand> received;
  int connections = 0;
  int refusedPieces = 0;  // upload pieces at a wrong offset or for no upload

 private:
  std::map<std::string, std::optional<std::string>> announcedSizes_;
  struct SimConnection;
  static std::optional<std::string> refusalFor(const std::map<std::string, std::optional<std::string>>& table,
                                               const std::string& guid, bool& refused);
  void pumpSim(SimConnection& connection);

  std::map<std::string, StoredFile> files_;
  std::map<std::string, std::optional<std::string>> refuseUploads_;
  std::map<std::string, std::optional<std::string>> refuseDownloads_;
  std::optional<std::uint64_t> dropAfterSent_;
  std::optional<std::uint64_t> dropAfterReceived_;
  std::shared_ptr<SimConnection> latest_;
  platform::RunLoop* simLoop_ = nullptr;
};

}  // namespace peer
