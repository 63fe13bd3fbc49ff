/*
 * Simulates a file server whose commands are framed with a 4-byte length. appendFileFormCommand
 * and fileFormCommand build the frames, and FakeFileServer keeps stored files by GUID, refusal
 * tables and behaviour switches. openSession gives each connection a Session that parses incoming
 * frames, applies uploads to the shared files, and queues replies and download streams in out_.
 * The transport pulls bytes through hasOutput and takeOutput and checks shouldClose; listen and
 * pumpSim do this on the simulated network, optionally paced by pieceInterval or sent byte by
 * byte. Drop limits are taken by openSession and cut that connection after a set count of bytes.
 */
#include "peer/FakeFileServer.h"

#include <algorithm>

#include "core/KvxBaseFun.h"
#include "core/PropertyKeys.h"
#include "core/Verbs.h"
#include "platform/Text.h"

namespace peer {

namespace {

// Incoming data is appended to the parse buffer at most 16 KiB at a time.
constexpr std::size_t kParseSlice = 16 * 1024;

std::string prop(const core::KvxCommand& cmd, const char* name) {
  // A missing property reads as an empty string after URL decoding.
  return core::KvxBaseFun::replaceURLCode(cmd.GetProp(name).value_or(std::string()));
}

std::optional<std::uint64_t> number(const std::string& text) {
  // Accepts only 1 to 18 plain decimal digits, so there is no sign or space and no overflow, since
  // 18 nines fit in 64 bits. For example, "0012" gives 12, while "" or "1e3" gives nothing.
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

void appendFileFormCommand(std::string& out, const std::string& verb,
                           const std::vector<std::pair<std::string, std::string>>& props, std::string_view body) {
  // Reserves four bytes for the big-endian length of everything after them. For example, verb "X"
  // with no properties and no body gives "X\nCmdID:1\n\n", 11 bytes, behind the prefix 00 00 00
  // 0B.
  std::size_t start = out.size();
  out.append(4, '\0');  // the length, written below
  out += verb;
  out += "\nCmdID:1\n";
  for (const auto& [name, value] : props) {
    out += name;
    out += ':';
    std::size_t at = out.size();
    out += value;
    // Only the value part, from `at` on, is rewritten, so a newline in a value cannot end the
    // property line early.
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), '\n', ' ');
    out += '\n';
  }
  if (!body.empty()) {
    out += core::props::kContentLength;
    out += ':';
    out += std::to_string(body.size());
    out += '\n';
  }
  out += '\n';
  out.append(body);
  // start marks this frame's prefix, so several frames can be appended to one buffer.
  auto n = static_cast<std::uint32_t>(out.size() - start - 4);
  out[start] = static_cast<char>((n >> 24) & 0xFF);
  out[start + 1] = static_cast<char>((n >> 16) & 0xFF);
  out[start + 2] = static_cast<char>((n >> 8) & 0xFF);
  out[start + 3] = static_cast<char>(n & 0xFF);
}

std::string fileFormCommand(const std::string& verb, const std::vector<std::pair<std::string, std::string>>& props,
                            std::string_view body) {
  std::string out;
  appendFileFormCommand(out, verb, props, body);
  return out;
}

// ---------------------------------------------------------------- files and behaviour

void FakeFileServer::putFile(const std::string& guid, const std::string& name, std::string data) {
  // Stores the file as complete, with the MD5 of its data, replacing any entry with the same GUID.
  StoredFile& f = files_[guid];
  f.name = name;
  f.size = data.size();
  f.md5 = platform::md5Hex(data);
  f.data = std::move(data);
}

const FakeFileServer::StoredFile* FakeFileServer::file(const std::string& guid) const {
  auto it = files_.find(guid);
  return it == files_.end() ? nullptr : &it->second;
}

void FakeFileServer::refuseUpload(const std::string& guid, std::optional<std::string> ferror) {
  refuseUploads_[guid] = std::move(ferror);
}

void FakeFileServer::refuseDownload(const std::string& guid, std::optional<std::string> ferror) {
  refuseDownloads_[guid] = std::move(ferror);
}

std::optional<std::string> FakeFileServer::refusalFor(const std::map<std::string, std::optional<std::string>>& table,
                                                      const std::string& guid, bool& refused) {
  auto it = table.find(guid);
  // An exact GUID entry wins over the "*" entry. An entry whose value is empty refuses without an
  // error property in the reply.
  if (it == table.end()) it = table.find("*");
  refused = it != table.end();
  return refused ? it->second : std::nullopt;
}

std::unique_ptr<FakeFileServer::Session> FakeFileServer::openSession() {
  // The drop limits apply only once: they move into this session and are cleared, so the next
  // session gets none unless they are set again.
  ++connections;
  auto session = std::make_unique<Session>(*this);
  session->dropAfterSent_ = std::exchange(dropAfterSent_, std::nullopt);
  session->dropAfterReceived_ = std::exchange(dropAfterReceived_, std::nullopt);
  return session;
}

// ---------------------------------------------------------------- session

FakeFileServer::Session::Session(FakeFileServer& server) : server_(server) {}

void FakeFileServer::Session::onBytes(std::string_view bytes) {
  // After a drop or a parse failure, further bytes are ignored.
  if (closing_) return;
  if (dropAfterReceived_) {
    // For example, with a limit of 100, 90 bytes received and 20 arriving, room is 10; only 10
    // bytes are parsed and the session closes. Arriving at exactly the limit also closes it.
    std::uint64_t room = *dropAfterReceived_ > received_ ? *dropAfterReceived_ - received_ : 0;
    if (bytes.size() >= room) {
      bytes = bytes.substr(0, static_cast<std::size_t>(room));
      closing_ = true;
    }
  }
  received_ += bytes.size();
  while (!bytes.empty()) {
    std::string_view slice = bytes.substr(0, kParseSlice);
    bytes.remove_prefix(slice.size());
    buffer_.append(slice);
    // cmd_ survives between calls so that a partial command resumes at readPos_. An OK result is
    // handled and parsing continues, a wait breaks out to take the next slice, and a failure
    // closes the session; damaged commands are dropped without a reply.
    while (!buffer_.empty() && readPos_ < buffer_.size()) {
      if (!cmd_) cmd_.emplace();
      readPos_ = cmd_->loadFromDataForFile(buffer_, readPos_);
      if (cmd_->loadDataFailed()) {
        cmd_.reset();
        readPos_ = 0;
        closing_ = true;
        return;
      }
      if (cmd_->loadDataIsOK()) {
        core::KvxCommand cmd = std::move(*cmd_);
        cmd_.reset();
        if (!cmd.isDamaged()) handle(cmd);
        continue;
      }
      if (cmd_->loadDataWait()) break;
    }
  }
}

void FakeFileServer::Session::handle(core::KvxCommand& cmd) {
  namespace props = core::props;
  namespace verbs = core::verbs;
  // The verb is parameter 0, and the GUID is a URL-decoded property that is empty when absent.
  std::string verb = cmd.GetParam(0).value_or(std::string());
  std::string guid = prop(cmd, props::kFguid);
  auto& files = server_.files_;

  if (verb == verbs::kFupload) {
    bool refused = false;
    auto ferror = refusalFor(server_.refuseUploads_, guid, refused);
    if (refused) {
      std::vector<std::pair<std::string, std::string>> p{{props::kFguid, guid}};
      if (ferror) p.emplace_back(props::kFerror, *ferror);
      reply(fileFormCommand(verbs::kFcancel, p));
    } else {
      std::string name = prop(cmd, props::kFname);
      std::uint64_t size = number(prop(cmd, props::kFsize)).value_or(0);
      std::string md5 = prop(cmd, props::kFmd5);
      StoredFile& f = files[guid];
      // Data held for the same name, size and MD5 is kept, and kFstart reports its length as the
      // pointer. For example, with 40 of 100 bytes held, the client is told to resume at 40; any
      // other announcement starts over.
      if (!(f.name == name && f.size == size && f.md5 == md5 && f.data.size() <= size)) {
        f.name = name;
        f.size = size;
        f.md5 = md5;
        f.data.clear();  // keeps its memory for the next upload
      }
      // Memory is reserved only for sizes below 2^32.
      if (size < (std::uint64_t{1} << 32)) f.data.reserve(static_cast<std::size_t>(size));
      reply(fileFormCommand(verbs::kFstart, {{props::kFguid, guid},
                                             {props::kSfguid, guid},
                                             {props::kFpointer, std::to_string(f.data.size())}}));
      // A re-announced file that is already complete also gets kFok right after kFstart.
      if (f.complete()) reply(fileFormCommand(verbs::kFok, {{props::kFguid, guid}}));
    }
  } else if (verb == verbs::kFdata) {
    auto it = files.find(guid);
    auto pointer = number(prop(cmd, props::kFpointer));
    // A piece is taken only if its pointer equals the bytes held and it does not run past the
    // announced size; otherwise it is only counted, with no reply. For example, with 40 of 100
    // held, a 30-byte piece at 40 brings the total to 70.
    if (it == files.end() || it->second.complete() || !pointer || *pointer != it->second.data.size() ||
        it->second.data.size() + cmd.content.size() > it->second.size) {
      ++server_.refusedPieces;
    } else {
      StoredFile& f = it->second;
      f.data += cmd.content;
      if (f.complete()) {
        // On an MD5 mismatch the data is cleared, so a retry restarts from pointer 0.
        if (platform::md5Hex(f.data) == f.md5) {
          reply(fileFormCommand(verbs::kFok, {{props::kFguid, guid}}));
        } else {
          f.data.clear();
          reply(fileFormCommand(verbs::kFcancel, {{props::kFguid, guid}, {props::kFerror, kDigestMismatch}}));
        }
      }
    }
  } else if (verb == verbs::kFget) {
    auto it = files.find(guid);
    if (it == files.end() || !it->second.complete()) {
      reply(fileFormCommand(verbs::kFinfo, {{props::kFguid, guid}, {props::kFerror, kNoSuchFile}}));
    } else {
      // Some servers give an unsized entry "0" or no size at all.
      std::vector<std::pair<std::string, std::string>> fields{{props::kFguid, guid}, {props::kFname, it->second.name}};
      // A GUID absent from announcedSizes_ reports the real size, one with a value reports that
      // text, and one with no value sends no size property; kNoError is always added.
      const auto announced = server_.announcedSizes_.find(guid);
      if (announced == server_.announcedSizes_.end())
        fields.emplace_back(props::kFsize, std::to_string(it->second.size));
      else if (announced->second)
        fields.emplace_back(props::kFsize, *announced->second);
      fields.emplace_back(props::kFerror, kNoError);
      reply(fileFormCommand(verbs::kFinfo, fields));
    }
  } else if (verb == verbs::kFstart) {
    bool refused = false;
    auto ferror = refusalFor(server_.refuseDownloads_, guid, refused);
    auto it = files.find(guid);
    auto pointer = number(prop(cmd, props::kFpointer));
    // Checks come in this order: an explicit refusal, a missing or incomplete file (kNoSuchFile),
    // then a missing pointer or one past the size (kBadOffset). A pointer equal to the size is
    // accepted.
    if (!refused && (it == files.end() || !it->second.complete())) {
      refused = true;
      ferror = kNoSuchFile;
    } else if (!refused && (!pointer || *pointer > it->second.size)) {
      refused = true;
      ferror = kBadOffset;
    }
    if (refused) {
      std::vector<std::pair<std::string, std::string>> p{{props::kFguid, guid}};
      if (ferror) p.emplace_back(props::kFerror, *ferror);
      reply(fileFormCommand(verbs::kFcancel, p));
    } else if (!server_.stallDownloads) {
      // A new start for the same GUID replaces the stream's position; the queued entry carries
      // only the GUID, and takeOutput cuts the pieces later.
      streams_[guid] = Stream{*pointer, false};
      out_.push_back(Pending{{}, guid});
    }
  }

  // The command is recorded after it is handled, moved rather than copied.
  if (server_.recordCommands) server_.received.push_back(std::move(cmd));
}

bool FakeFileServer::Session::hasOutput() const {
  // Once the send limit is reached, nothing more is offered even if replies are queued.
  if (dropAfterSent_ && sent_ >= *dropAfterSent_) return false;
  return !out_.empty();
}

std::string FakeFileServer::Session::takeOutput(std::size_t max) {
  std::string out;
  out.reserve(max + server_.pieceSize + 256);
  // max is a soft limit, because whole replies and pieces are appended even if they overshoot it.
  // A stream stays at the front until it is done, so replies queued behind it wait.
  while (!out_.empty() && out.size() < max) {
    Pending& front = out_.front();
    if (front.streamGuid.empty()) {
      out += front.bytes;
      out_.pop_front();
      continue;
    }
    auto file = server_.files_.find(front.streamGuid);
    auto stream = streams_.find(front.streamGuid);
    // For example, two starts for one GUID queue two entries; the first finishes and erases the
    // stream, and the second then finds none and is popped.
    if (file == server_.files_.end() || stream == streams_.end()) {
      out_.pop_front();
      continue;
    }
    const StoredFile& f = file->second;
    Stream& s = stream->second;
    // sentOne makes an empty file, or a start at its end, still send one empty kFdata piece before
    // the stream ends.
    if (s.next >= f.data.size() && s.sentOne) {
      streams_.erase(stream);
      out_.pop_front();
      continue;
    }
    // Each piece is at most pieceSize bytes. For example, with a piece size of 4, a 10-byte file
    // from 0 goes as pieces of 4, 4 and 2.
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(server_.pieceSize, f.data.size() - s.next));
    std::vector<std::pair<std::string, std::string>> p{{core::props::kFguid, front.streamGuid}};
    if (server_.sendPointers) p.emplace_back(core::props::kFpointer, std::to_string(s.next));
    appendFileFormCommand(out, core::verbs::kFdata, p, std::string_view(f.data).substr(static_cast<std::size_t>(s.next), n));
    s.next += n;
    s.sentOne = true;
  }
  if (dropAfterSent_) {
    std::uint64_t room = *dropAfterSent_ > sent_ ? *dropAfterSent_ - sent_ : 0;
    if (out.size() >= room) {
      // The output is cut at the send limit, even in the middle of a frame, and the session is
      // marked to close.
      out.resize(static_cast<std::size_t>(room));
      closing_ = true;
    }
  }
  sent_ += out.size();
  return out;
}

// ---------------------------------------------------------------- simulated network

struct FakeFileServer::SimConnection {
  std::shared_ptr<platform::sim::SimServerSide> side;
  std::unique_ptr<Session> session;
  // A weak pointer to itself lets a scheduled pump find the connection without owning it.
  std::weak_ptr<SimConnection> self;
  bool pumpScheduled = false;  // the next paced piece is due
};

void FakeFileServer::listen(platform::sim::SimNetwork& network, const std::string& host, std::uint16_t port) {
  simLoop_ = &network.loop();
  network.listen(host, port, [this](std::shared_ptr<platform::sim::SimServerSide> side) {
    auto connection = std::make_shared<SimConnection>();
    connection->side = side;
    connection->session = openSession();
    // latest_ is the only owning pointer, since onData holds a weak one, so accepting a new
    // connection frees the previous one and its later data is ignored.
    latest_ = connection;
    std::weak_ptr<SimConnection> weak = connection;
    connection->self = weak;
    side->onData = [this, weak](const std::string& bytes) {
      auto c = weak.lock();
      if (!c) return;
      c->session->onBytes(bytes);
      pumpSim(*c);
    };
  });
}

void FakeFileServer::pumpSim(SimConnection& connection) {
  const bool paced = pieceInterval.count() > 0;
  // While a paced pump is scheduled, data that arrives does not send ahead of the timer.
  if (paced && connection.pumpScheduled) return;
  while (connection.side->isOpen() && connection.session->hasOutput()) {
    // Paced: one reply or piece now, the next one `pieceInterval` later.
    std::string bytes = connection.session->takeOutput(paced ? 1 : 64 * 1024);
    if (byteByByte) {
      for (char c : bytes) connection.side->send(std::string(1, c));
    } else if (!bytes.empty()) {
      connection.side->send(bytes);
    }
    // After each paced item the next pump is scheduled after pieceInterval, and that pump clears
    // the flag before running again.
    if (paced && connection.side->isOpen() && connection.session->hasOutput()) {
      connection.pumpScheduled = true;
      simLoop_->schedule(pieceInterval, [this, weak = connection.self] {
        auto c = weak.lock();
        if (!c) return;
        c->pumpScheduled = false;
        pumpSim(*c);
      });
      return;
    }
  }
  // Closing happens only after the queued output has been sent.
  if (connection.session->shouldClose()) {
    if (dropSilently) {
      // Gone once what it sent has arrived.
      simLoop_->post([side = connection.side] { side->vanish(); });
    } else {
      connection.side->close();
    }
  }
}

// Writes straight to the newest connection, bypassing its session's queue and drop limits.
void FakeFileServer::sendToClient(const std::string& bytes) {
  if (!latest_) return;
  if (byteByByte) {
    for (char c : bytes) latest_->side->send(std::string(1, c));
  } else {
    latest_->side->send(bytes);
  }
}

void FakeFileServer::closeClient() {
  if (latest_) latest_->side->close();
}

}  // namespace peer
