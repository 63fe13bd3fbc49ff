/*
 * Answers document-server requests for tests. Incoming bytes are cut into KvxCommand requests by a
 * CommandStreamCutter, each is recorded, and each is answered from an in-memory map of folder and
 * file nodes keyed by ObjID. Replies go through one current Link, which accept sets and onClosed
 * clears; listenOn wires simulated network connections to these same entry points. handle first
 * takes a scripted answer for the verb, streams generated downloads piece by piece, and otherwise
 * lets answer build the login, listing, rights or download reply. deliver then writes the reply
 * (in chunks when set) or parks it while the verb is held. The shared alive_ flag keeps queued
 * callbacks from touching a destroyed server.
 */
#include "peer/FakeDocumentServer.h"

#include <algorithm>
#include <utility>

#include "core/KvxBaseFun.h"
#include "core/Utf16.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/XmlDocument.h"
#include "platform/sim/SimNetwork.h"

namespace peer {

namespace {

constexpr char kNotLoggedInCode[] = "1002";
constexpr char kNotFoundCode[] = "404";
// The declared encoding matches the GB18030 conversion that answer applies to every listing.
constexpr char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"GB18030\"?>\n";

// The leading space lets attributes be concatenated straight after an element name.
std::string xmlAttr(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + platform::xmlEscape(value) + "\"";
}

// The client escapes the account's GB18030 bytes as "%XX"; the command
// reader turned each into one character below U+0100. Read them back as bytes.
std::string accountFromEscapes(const std::string& decoded) {
  // Each UTF-16 unit below 0x100 becomes one byte and any larger unit becomes '?'. Two "%XX"
  // escapes thus give two bytes, which are then converted to UTF-8 together.
  std::string bytes;
  for (char16_t unit : core::utf8ToUtf16(decoded)) bytes += static_cast<char>(unit < 0x100 ? unit : '?');
  return platform::gb18030ToUtf8(bytes);
}

// Gives an "ERR" line with the code as its only parameter and the refused verb in the "method"
// property.
std::string errorReply(const std::string& code, const std::string& verb) {
  return FakeDocumentServer::encodeReply("ERR", {code}, {{"method", verb}});
}

}  // namespace

FakeDocumentServer::FakeDocumentServer() = default;

// Callbacks queued on the network or through Link::later hold copies of this flag and return
// without touching the server once it is false.
FakeDocumentServer::~FakeDocumentServer() { *alive_ = false; }

void FakeDocumentServer::listenOn(platform::sim::SimNetwork& network, const std::string& host, std::uint16_t port) {
  auto alive = alive_;
  // Each accepted simulated connection goes through accept, which replaces the current link, so
  // replies go to the newest connection.
  network.listen(host, port, [this, alive, &network](std::shared_ptr<platform::sim::SimServerSide> side) {
    if (!*alive) return;
    side->onData = [this, alive](const std::string& bytes) {
      if (*alive) onBytes(bytes);
    };
    side->onClientClosed = [this, alive] {
      if (*alive) onClosed();
    };
    // `later` posts the task to the simulated network's loop rather than running it now.
    accept(Link{[side](const std::string& bytes) { side->send(bytes); }, [side] { side->close(); },
                [&network](std::function<void()> task) { network.loop().post(std::move(task)); }});
  });
}

// ---------------------------------------------------------------- tree

void FakeDocumentServer::setAccount(std::string account, std::string password, std::string roles) {
  // Clearing also removes the built-in "alice" account that accounts_ starts with.
  accounts_.clear();
  addAccount(std::move(account), std::move(password), std::move(roles));
}

void FakeDocumentServer::addAccount(std::string account, std::string password, std::string roles) {
  // Adding an account that already exists replaces its password and roles.
  accounts_[std::move(account)] = Account{std::move(password), std::move(roles)};
}

void FakeDocumentServer::addRoot(const FakeDocFolder& folder) {
  // rootEntries_ gets one copy per call, while the node for the ObjID is overwritten and keeps any
  // children already added.
  rootEntries_.push_back(folder);
  nodes_[folder.objID].folder = folder;
}

void FakeDocumentServer::addFolder(const std::string& parentObjID, const FakeDocFolder& folder) {
  // operator[] creates the parent node if it is unknown. Such a parent has neither folder nor
  // file, so "DLSD" on it answers 404 even though it has children.
  nodes_[folder.objID].folder = folder;
  nodes_[parentObjID].children.push_back(folder.objID);
}

void FakeDocumentServer::addFile(const std::string& parentObjID, const FakeDocFile& file) {
  nodes_[file.objID].file = file;
  nodes_[parentObjID].children.push_back(file.objID);
}

void FakeDocumentServer::loadTree(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  // Readable, and the files in it (which carry no rights of their own) downloadable.
  const std::string kTreeAce = "17";
  // The counters are shared by the whole walk, so IDs are unique across roots. For example, roots
  // a/{x/, y.txt} and b/{z/} give R1 a, F1 x, D1 y.txt, R2 b and F2 z.
  int folders = 0, files = 0;
  // Sorting by path makes the IDs independent of the order in which the directory is iterated.
  auto sortedEntries = [](const fs::path& d) {
    std::vector<fs::directory_entry> entries(fs::directory_iterator(d), fs::directory_iterator{});
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
    return entries;
  };
  std::function<void(const fs::path&, const std::string&)> walk = [&](const fs::path& d, const std::string& parent) {
    for (const auto& entry : sortedEntries(d)) {
      std::string name = entry.path().filename().string();
      if (entry.is_directory()) {
        FakeDocFolder folder;
        folder.objID = "F" + std::to_string(++folders);
        folder.name = name;
        folder.ace = kTreeAce;
        addFolder(parent, folder);
        walk(entry.path(), folder.objID);
      } else if (entry.is_regular_file()) {
        FakeDocFile file;
        file.objID = "D" + std::to_string(++files);
        file.name = name;
        // A file that cannot be read is served with empty content instead of stopping the load.
        file.bytes = platform::readWholeFile(entry.path()).value_or("");
        addFile(parent, file);
      }
    }
  };
  int roots = 0;
  for (const auto& entry : sortedEntries(dir)) {
    // Plain files at the top level are skipped; only directories become roots.
    if (!entry.is_directory()) continue;
    FakeDocFolder root;
    root.objID = "R" + std::to_string(++roots);
    root.name = entry.path().filename().string();
    root.classID = "102";
    root.type = "1";
    root.ace = kTreeAce;
    addRoot(root);
    walk(entry.path(), root.objID);
  }
}

// ---------------------------------------------------------------- behaviour

void FakeDocumentServer::hold(const std::string& verb) { held_.insert(verb); }

void FakeDocumentServer::release(const std::string& verb) {
  held_.erase(verb);
  // exchange empties the parked list before writing, and the replies go out in the order they
  // arrived; with no connection, write drops them.
  for (auto& bytes : std::exchange(heldReplies_[verb], {})) write(bytes);
}

void FakeDocumentServer::answerNextWith(const std::string& verb, std::string bytes) {
  nextAnswers_[verb].push_back(std::move(bytes));
}

bool FakeDocumentServer::sendNow(const std::string& bytes) {
  if (!link_) return false;
  write(bytes);
  return true;
}

void FakeDocumentServer::closeConnection() {
  if (!link_) return;
  // The link is moved out before onClosed resets link_, so its close function can still be called
  // afterwards.
  auto link = std::move(*link_);
  onClosed();
  link.close();
}

std::vector<std::string> FakeDocumentServer::receivedVerbs() const {
  std::vector<std::string> verbs;
  for (const auto& c : received_) verbs.push_back(c.cmdName);
  return verbs;
}

// ---------------------------------------------------------------- transport

void FakeDocumentServer::accept(Link link) {
  // connections_ also numbers each connection for sendGenerated. Login state and the cutter are
  // reset, so the new connection must log in again and a half-read command is discarded.
  ++connections_;
  link_ = std::move(link);
  loggedIn_ = false;
  cutter_.reset();
}

void FakeDocumentServer::onBytes(const std::string& bytes) {
  // Bytes are kept even when they never form a complete command.
  receivedBytes_ += bytes;
  // Each complete command is stored first, then shown to onReceived, then handled, all through the
  // stored copy.
  cutter_.parseDataStream(bytes, [this](core::KvxCommand& command) {
    received_.push_back(command);
    if (onReceived) onReceived(received_.back());
    handle(received_.back());
  });
}

void FakeDocumentServer::onClosed() {
  link_.reset();
  loggedIn_ = false;
  cutter_.reset();
  // Parked replies are dropped, but held_ stays, so later requests of a held verb are parked
  // again.
  heldReplies_.clear();
}

void FakeDocumentServer::write(const std::string& bytes) {
  if (!link_) return;
  if (chunkSize_ == 0) {
    link_->send(bytes);
    return;
  }
  // For example, a 10-byte reply with a chunk size of 4 goes out as sends of 4, 4 and 2 bytes.
  for (std::size_t at = 0; at < bytes.size(); at += chunkSize_) link_->send(bytes.substr(at, chunkSize_));
}

void FakeDocumentServer::deliver(const std::string& verb, const std::string& bytes) {
  // Holding applies only to replies that pass through here; a generated "DDNF" download is written
  // directly and is never held.
  if (held_.count(verb)) {
    heldReplies_[verb].push_back(bytes);
    return;
  }
  write(bytes);
}

// ---------------------------------------------------------------- replies

std::string FakeDocumentServer::encodeReply(const std::string& verb, const std::vector<std::string>& params,
                                            const std::vector<std::pair<std::string, std::string>>& props,
                                            const std::string& body) {
  using core::KvxBaseFun;
  using core::PercentEscaping;
  // The head is the verb, then space-separated URL-coded parameters, a fixed "CmdID:1", one
  // "name:value" line per property, Content-Length when there is a body, and a blank line. For
  // example, ("ERR", {"404"}, {{"method", "DLSD"}}) gives "ERR 404\nCmdID:1\nmethod:DLSD\n\n".
  std::string head = verb;
  for (const auto& p : params) head += " " + KvxBaseFun::toURLCode(p, PercentEscaping::Unchanged);
  head += "\nCmdID:1\n";
  for (const auto& [name, value] : props) head += name + ":" + KvxBaseFun::toURLCode(value, PercentEscaping::Unchanged) + "\n";
  // The length is that of the body exactly as passed, which is appended after the head without
  // conversion.
  if (!body.empty()) head += "Content-Length:" + std::to_string(body.size()) + "\n";
  head += "\n";
  return platform::utf8ToGb18030(head) + body;
}

void FakeDocumentServer::handle(const core::KvxCommand& command) {
  const std::string& verb = command.cmdName;
  // Scripted answers are taken first-in first-out per verb; they skip the login check and the tree
  // but can still be held.
  if (auto it = nextAnswers_.find(verb); it != nextAnswers_.end() && !it->second.empty()) {
    std::string bytes = std::move(it->second.front());
    it->second.erase(it->second.begin());
    deliver(verb, bytes);
    return;
  }
  // A generated file needs a login, a size above zero and no error code. Its reply carries
  // Content-Length as a property with no body, and the raw bytes follow separately.
  if (verb == "DDNF" && loggedIn_) {
    auto it = nodes_.find(command.GetProp("ObjID").value_or(""));
    if (it != nodes_.end() && it->second.file && it->second.file->generatedSize > 0 && !it->second.file->errorCode) {
      const FakeDocFile& file = *it->second.file;
      write(encodeReply(verb, {}, {{"filename", file.replyName.value_or(file.name)},
                                   {"Content-Length", std::to_string(file.generatedSize)}}));
      // Passing the current connection number makes streaming stop if a newer connection is
      // accepted meanwhile.
      sendGenerated(0, file.generatedSize, connections_);
      return;
    }
  }
  deliver(verb, answer(command));
}

void FakeDocumentServer::sendGenerated(std::uint64_t offset, std::uint64_t size, std::size_t connection) {
  constexpr std::uint64_t kPiece = 64 * 1024;
  // Pieces of 64 KiB go straight to the link, bypassing chunkSize_. With `later`, one piece goes
  // per turn, so a 150 KiB file takes three turns of 64, 64 and 22 KiB; without it, the loop sends
  // everything at once.
  while (link_ && connection == connections_ && offset < size) {
    std::string piece(static_cast<std::size_t>(std::min(kPiece, size - offset)), '\0');
    for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = generatedByte(offset + i);
    link_->send(piece);
    offset += piece.size();
    if (link_->later && offset < size) {
      auto alive = alive_;
      link_->later([this, alive, offset, size, connection] {
        if (*alive) sendGenerated(offset, size, connection);
      });
      return;
    }
  }
}

std::string FakeDocumentServer::answer(const core::KvxCommand& command) {
  const std::string& verb = command.cmdName;
  if (verb == "DUSE") {
    // The account is argument 3 and the password argument 4, which is compared as given; the
    // account is recorded even when the login fails, and a failed login clears any earlier one.
    lastLoginAccount_ = accountFromEscapes(command.GetArg(3).value_or(""));
    const auto known = accounts_.find(lastLoginAccount_);
    loggedIn_ = known != accounts_.end() && command.GetArg(4).value_or("") == known->second.password;
    if (!loggedIn_) return errorReply(kLoginRefusedCode, verb);
    return encodeReply(verb, {}, {{"roles", known->second.roles}});
  }
  // Every verb other than "DUSE" needs a login, so an unknown verb answers the not-logged-in code
  // before 404.
  if (!loggedIn_) return errorReply(kNotLoggedInCode, verb);
  if (verb == "DLRI") {
    std::string xml = rootsListing();
    return encodeReply(verb, {}, {}, platform::utf8ToGb18030(xml));
  }
  if (verb == "DLSD") {
    const std::string objID = command.GetProp("PObjID").value_or("");
    auto it = nodes_.find(objID);
    // The parent must be a folder node; an ObjID known only as a parent, or a file, answers 404.
    if (it == nodes_.end() || !it->second.folder) return errorReply(kNotFoundCode, verb);
    std::string xml = folderListing(objID, command.GetProp("PClassID").value_or(""));
    return encodeReply(verb, {}, {}, platform::utf8ToGb18030(xml));
  }
  if (verb == "DGIA") {
    const std::string objID = command.GetProp("ObjID").value_or("");
    const std::string classID = command.GetProp("ClassID").value_or("");
    // An unknown ObjID, or one that is a file, answers with ace "0" instead of an error. A
    // rightsRefusal comes before grantedAce, which comes before ace.
    std::string ace = "0";
    if (auto it = nodes_.find(objID); it != nodes_.end() && it->second.folder) {
      if (it->second.folder->rightsRefusal) return errorReply(*it->second.folder->rightsRefusal, verb);
      ace = it->second.folder->grantedAce.value_or(it->second.folder->ace);
    }
    return encodeReply(verb, {}, {{"ace", ace}, {"classid", classID}, {"objid", objID}});
  }
  if (verb == "DDNF") {
    auto it = nodes_.find(command.GetProp("ObjID").value_or(""));
    if (it == nodes_.end() || !it->second.file) return errorReply(kNotFoundCode, verb);
    const FakeDocFile& file = *it->second.file;
    if (file.errorCode) return errorReply(*file.errorCode, verb);
    // This reply sends the file's stored `bytes` as the body.
    return encodeReply(verb, {}, {{"filename", file.replyName.value_or(file.name)}}, file.bytes);
  }
  return errorReply(kNotFoundCode, verb);
}

std::string FakeDocumentServer::rootsListing() const {
  // Every entry is listed, duplicates included, each with fixed RootSize and UsedSize values.
  std::string xml = std::string(kXmlHead) + "<ROOTS>";
  for (const auto& f : rootEntries_) {
    xml += "<ROOT" + xmlAttr("ObjID", f.objID) + xmlAttr("Type", f.type) + xmlAttr("Style", f.style) +
           xmlAttr("Name", f.name) + xmlAttr("Ace", f.ace) + xmlAttr("DispName", f.name) +
           xmlAttr("RootSize", "1048576") + xmlAttr("UsedSize", "2048") + "/>";
  }
  return xml + "</ROOTS>";
}

std::string FakeDocumentServer::folderListing(const std::string& objID, const std::string& classID) const {
  // The hook changes only the ObjID written on the FSML element; the children's IDs are written as
  // stored.
  const std::string written = listingObjID ? listingObjID(objID) : objID;
  std::string xml = std::string(kXmlHead) + "<FSML" + xmlAttr("ObjID", written) + xmlAttr("ClassID", classID) + ">";
  // Folders and files as they were added: the client puts the folders first.
  for (const auto& childID : nodes_.at(objID).children) {
    const Node& child = nodes_.at(childID);
    if (child.folder) {
      const FakeDocFolder& f = *child.folder;
      xml += "<FOLDER" + xmlAttr("ObjID", f.objID) + xmlAttr("Type", f.type) + xmlAttr("Style", f.style) +
             xmlAttr("Name", f.name) + xmlAttr("Ace", f.ace) + xmlAttr("DispName", f.name) +
             xmlAttr("ClassID", f.classID) + xmlAttr("CreatorName", f.creator) +
             xmlAttr("CreateDate", f.createDate) + "/>";
    } else if (child.file) {
      const FakeDocFile& f = *child.file;
      // FileSize is the length of `bytes`, so a generated file is listed with size 0 unless bytes
      // are also set; the name is the element's text, not an attribute.
      xml += "<FILE" + xmlAttr("ObjID", f.objID) + xmlAttr("Style", "0") + xmlAttr("CreatorName", f.creator) +
             xmlAttr("CreateDate", f.createDate) + xmlAttr("ModifyDate", f.modifyDate) +
             xmlAttr("FileSize", std::to_string(f.bytes.size())) + xmlAttr("Ver", "1") + xmlAttr("UserData", "") +
             (f.ace ? xmlAttr("Ace", *f.ace) : std::string()) + ">" + platform::xmlEscape(f.name) + "</FILE>";
    }
  }
  return xml + "</FSML>";
}

}  // namespace peer
