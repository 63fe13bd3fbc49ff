/*
 * Plays the message side of a messaging server on top of a FakeMessagingServer. The constructor
 * registers one handler per client verb, and each handler builds KvxCommand replies and sends them
 * with sendNow(wireText(...)). Messages wait in held_, oldest first. deliver() and announce() send
 * "NTE" notices for them, "RCM" answers with a whole message, and "ACK" removes the messages whose
 * ack value it names. Boards, user searches, presence and group renames are answered from public
 * fields a test fills in. What the client sends is recorded for later checks.
 */
#include "peer/FakeMessageCenter.h"

#include <algorithm>

namespace peer {

namespace {

// Escapes the five XML special characters, so "a<b" becomes "a&lt;b"; every other byte is copied
// as it is.
std::string xmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// An empty value adds nothing, so a PeerMessage field set to "" sends no property at all.
void putIfFilled(core::KvxCommand& command, const char* name, const std::string& value) {
  if (!value.empty()) command.dicProperty[name] = value;
}

core::KvxCommand reply(const char* verb, std::vector<std::string> params = {}) {
  core::KvxCommand command(verb);
  command.arrayParam = std::move(params);
  return command;
}

}  // namespace

// The text is escaped once, so "a&b" goes out as "a&amp;b".
std::string PeerMessage::vkfText(const std::string& text) {
  return "<VKF><Font name=\"Sans\" size=\"13\" clr=\"0\" flags=\"0\" /><Text>" + xmlEscaped(text) + "</Text></VKF>";
}

std::string PeerMessage::vkfFile(const std::string& name, const std::string& size, const std::string& fileType,
                                 const std::string& fileID) {
  // The element text is the name and the file ID joined by ";", escaped together; the size and
  // file type are inserted without escaping.
  return "<VKF><Font name=\"Sans\" size=\"13\" clr=\"0\" flags=\"1\" /><File name=\"" + xmlEscaped(name) +
         "\" size=\"" + size + "\" fshost=\"FileServer_Default\" filetype=\"" + fileType + "\" type=\"1\">" +
         xmlEscaped(name + ";" + fileID) + "</File></VKF>";
}

// "SMR" gets no answer; it is only stored as a read receipt.
FakeMessageCenter::FakeMessageCenter(FakeMessagingServer& server) : server_(server) {
  server_.onCommand("RCM", [this](const core::KvxCommand& c) { onRCM(c); });
  server_.onCommand("MSG", [this](const core::KvxCommand& c) { onMSG(c); });
  server_.onCommand("ACK", [this](const core::KvxCommand& c) { onACK(c); });
  server_.onCommand("SMR", [this](const core::KvxCommand& c) { receipts_.push_back(c); });
  server_.onCommand("LBD", [this](const core::KvxCommand& c) { onLBD(c); });
  server_.onCommand("RBD", [this](const core::KvxCommand& c) { onRBD(c); });
  server_.onCommand("SHU", [this](const core::KvxCommand& c) { onSHU(c); });
  server_.onCommand("SHO", [this](const core::KvxCommand& c) { onSHO(c); });
  server_.onCommand("RUS", [this](const core::KvxCommand& c) { onRUS(c); });
}

core::KvxCommand FakeMessageCenter::notice(const PeerMessage& m) {
  core::KvxCommand command = reply("NTE", {"NMSG", m.id, m.sender, m.senderName});
  putIfFilled(command, "msgtype", m.wireType);
  putIfFilled(command, "datapath", m.dataPath);
  putIfFilled(command, "talkid", m.talkid);
  putIfFilled(command, "ack", m.ack);
  return command;
}

core::KvxCommand FakeMessageCenter::messageReply(const PeerMessage& m) {
  core::KvxCommand command = reply("RCM", {m.id, "0", m.sender + "@" + m.domain, m.senderName});
  putIfFilled(command, "sender", m.sender);
  putIfFilled(command, "sendername", m.senderName);
  putIfFilled(command, "msgtype", m.wireType);
  putIfFilled(command, "content-type", m.contentType);
  putIfFilled(command, "subject", m.subject);
  putIfFilled(command, "talkid", m.talkid);
  putIfFilled(command, "receive-users", m.receiveUsers);
  putIfFilled(command, "senddate", m.sendDate);
  putIfFilled(command, "attachment", m.attachment);
  for (const auto& [name, value] : m.extra) command.dicProperty[name] = value;
  command.content = m.body;
  return command;
}

std::vector<PeerMessage>::iterator FakeMessageCenter::heldMessage(const std::string& messageID) {
  // hold() replaces by ID, so at most one held message matches.
  return std::find_if(held_.begin(), held_.end(), [&](const PeerMessage& m) { return m.id == messageID; });
}

// Held again (a new delivery of the same ID): the newer copy, with its ack value, replaces it.
void FakeMessageCenter::hold(const PeerMessage& message) {
  if (auto it = heldMessage(message.id); it != held_.end()) *it = message;
  else held_.push_back(message);
}

void FakeMessageCenter::deliver(const PeerMessage& message) {
  // announce() looks the message up again, so the notice carries the copy just held.
  hold(message);
  announce(message.id);
}

void FakeMessageCenter::announce(const std::string& messageID) {
  auto it = heldMessage(messageID);
  // An ID that is not held sends nothing.
  if (it != held_.end()) server_.sendNow(wireText(notice(*it)));
}

void FakeMessageCenter::announceWaiting() {
  const auto waiting = held_;  // a copy: the client may acknowledge while the notices go out
  for (const auto& m : waiting) server_.sendNow(wireText(notice(m)));
}

std::vector<std::string> FakeMessageCenter::waiting() const {
  std::vector<std::string> ids;
  for (const auto& m : held_) ids.push_back(m.id);
  return ids;
}

void FakeMessageCenter::onACK(const core::KvxCommand& command) {
  // The ack value is recorded even when missing. An empty one removes nothing, and every held
  // message sharing a non-empty value is removed.
  const std::string ack = command.GetArg(1).value_or("");
  acks_.push_back(ack);
  // The server forgets the message its notice named.
  std::erase_if(held_, [&](const PeerMessage& m) { return !ack.empty() && m.ack == ack; });
}

void FakeMessageCenter::announceBoard(const std::string& boardID, const std::string& ack) {
  core::KvxCommand command = reply("NTE", {"NMSG", boardID, "admin", "Admin"});
  command.dicProperty["msgtype"] = "7";
  command.dicProperty["ack"] = ack;
  server_.sendNow(wireText(command));
}

void FakeMessageCenter::signOut() { server_.sendNow(wireText(reply("DPU"))); }

void FakeMessageCenter::onRCM(const core::KvxCommand& command) {
  // Each fetch is recorded, even one that gets no answer. A refusal is checked first and leaves
  // the message held; an ID neither refused nor held gets no reply at all.
  std::string id = command.GetArg(1).value_or("");
  fetched_.push_back(id);
  std::string answer;
  if (auto refusal = refused_.find(id); refusal != refused_.end()) {
    core::KvxCommand err = reply("ERR", {refusal->second});
    err.dicProperty["method"] = "RCM";
    answer = wireText(err);
  } else {
    auto it = heldMessage(id);
    if (it == held_.end()) return;
    answer = wireText(messageReply(*it));
    // Without an ack value no acknowledgement can come: given once.
    if (it->ack.empty()) held_.erase(it);
  }
  // Without a delay, or with no scheduler on the server, the answer goes out at once.
  if (fetchReplyDelay <= 0 || !server_.schedule) {
    server_.sendNow(answer);
    return;
  }
  // Late, on the connection that asked; a connection gone meanwhile never gets it.
  server_.schedule(fetchReplyDelay, [this, alive = std::weak_ptr<int>(alive_), answer,
                                     connection = server_.connectionCount()] {
    // The weak_ptr to alive_ expires with this object, so a late callback does nothing after
    // destruction; a new connection changes the count, so the answer is dropped.
    if (alive.lock() && server_.connectionCount() == connection) server_.sendNow(answer);
  });
}

core::KvxCommand FakeMessageCenter::confirmation(const core::KvxCommand& sent) const {
  // Looks up the exact name first, then its lower-case spelling ("msgID", then "msgid"); empty
  // when neither exists.
  auto find = [&](const char* name) {
    auto it = sent.dicProperty.find(name);
    if (it != sent.dicProperty.end()) return it->second;
    it = sent.dicProperty.find([&] {
      std::string lower = name;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      return lower;
    }());
    return it == sent.dicProperty.end() ? std::string() : it->second;
  };
  // Parameters: the message ID property, the receiver (argument 1), "0", and the time from `clock`
  // when set, else `serverTime`.
  core::KvxCommand command =
      reply("MSG", {find("msgID"), sent.GetArg(1).value_or(""), "0", clock ? clock() : serverTime});
  std::string type = find("msgtype");
  if (!type.empty()) command.dicProperty["msgtype"] = type;
  return command;
}

void FakeMessageCenter::onMSG(const core::KvxCommand& command) {
  sent_.push_back(command);
  // Every message is confirmed, call control ("MsgFlag" 531) too: its
  // confirmation carries the ID it was sent with, none when it had none.
  const bool callControl = command.GetProp("msgtype") == "10086";
  auto refuse = [this](const std::string& code) {
    core::KvxCommand err = reply("ERR", {code});
    err.dicProperty["method"] = "MSG";
    server_.sendNow(wireText(err));
  };
  // A refusal from refusalOf keeps the message in sent_, uses up no refuseChatSends and does not
  // tell onClientMessage.
  if (auto code = refusalOf ? refusalOf(command) : std::nullopt) {
    refuse(*code);
    return;
  }
  // With refuseChatSends = 2 the next two chat messages get "ERR" "500" and the third is
  // confirmed. onClientMessage is still told of these two.
  if (!callControl && refuseChatSends > 0) {
    --refuseChatSends;
    refuse("500");
  } else if (confirmSends) {
    server_.sendNow(wireText(confirmation(command)));
  }
  if (onClientMessage) onClientMessage(command);
}

void FakeMessageCenter::onLBD(const core::KvxCommand&) {
  std::string body = "<Items>";
  // CreateDate is written without escaping; IsReaded is "1" or "0".
  for (const auto& b : boards)
    body += "<Item ID=\"" + xmlEscaped(b.id) + "\" Subject=\"" + xmlEscaped(b.subject) + "\" CreateDate=\"" +
            b.createDate + "\" IsReaded=\"" + (b.isRead ? "1" : "0") + "\" Creator=\"" + xmlEscaped(b.creator) +
            "\"/>";
  body += "</Items>";
  core::KvxCommand command = reply("LBD");
  command.content = body;
  server_.sendNow(wireText(command));
}

void FakeMessageCenter::onRBD(const core::KvxCommand& command) {
  // A board ID that is not listed gets no reply.
  std::string id = command.GetProp("boardid").value_or("");
  auto it = std::find_if(boards.begin(), boards.end(), [&](const PeerBoard& b) { return b.id == id; });
  if (it == boards.end()) return;
  std::string inner = "<Body><Text>" + xmlEscaped(it->text) + "</Text>";
  for (const auto& [name, fileID] : it->files)
    inner += "<File name=\"" + xmlEscaped(name) + "\" size=\"1\">" + xmlEscaped(name + ";" + fileID) + "</File>";
  inner += "</Body>";
  core::KvxCommand answer = reply("RBD");
  answer.dicProperty["BoardID"] = id;
  // The inner XML is escaped again as a whole, so text "a&b" reaches the client as "a&amp;amp;b"
  // and decodes back to the inner markup.
  answer.content = "<Items><Item Subject=\"" + xmlEscaped(it->subject) + "\" CreateDate=\"" + it->createDate +
                   "\" Creator=\"" + xmlEscaped(it->creator) + "\" CreatorName=\"" + xmlEscaped(it->creatorName) +
                   "\">" + xmlEscaped(inner) + "</Item></Items>";
  server_.sendNow(wireText(answer));
}

// The contact search's condition names the text inside its literals; the
// fake server takes the text of the first literal back out.
void FakeMessageCenter::onSHU(const core::KvxCommand& command) {
  std::string where = command.GetProp("where").value_or("");
  std::string text;
  // Text starts after the first quote, a doubled quote stands for one quote, and a single quote
  // ends it: "name like 'O''Brien%%'" gives "O'Brien%%", and the trailing "%%" is then cut. With
  // no quote the text is empty, so nobody matches.
  if (auto open = where.find('\''); open != std::string::npos) {
    for (std::size_t i = open + 1; i < where.size(); ++i) {
      if (where[i] == '\'') {
        if (i + 1 < where.size() && where[i + 1] == '\'') {
          text += '\'';
          ++i;
          continue;
        }
        break;
      }
      text += where[i];
    }
  }
  if (text.size() >= 2 && text.ends_with("%%")) text.resize(text.size() - 2);
  auto found = usersMatching(text);
  if (found.empty()) {
    server_.sendNow(wireText(reply("SHU", {"0", "0"})));
    return;
  }
  // Each user gets its own reply numbered i+1 of the total: for two users, "1","2" and then
  // "2","2".
  for (std::size_t i = 0; i < found.size(); ++i) {
    core::KvxCommand answer = reply("SHU", {std::to_string(i + 1), std::to_string(found.size())});
    answer.dicProperty["name"] = found[i]->name;
    answer.dicProperty["id"] = found[i]->id;
    answer.dicProperty["loginname"] = found[i]->loginName;
    answer.dicProperty["domainname"] = searchDomain;
    server_.sendNow(wireText(answer));
  }
}

void FakeMessageCenter::onSHO(const core::KvxCommand& command) {
  std::string body = "<r>";
  // Argument 1 is used directly as the prefix to match.
  for (const PeerUser* u : usersMatching(command.GetArg(1).value_or("")))
    body += "<u n1=\"" + xmlEscaped(u->id) + "\" s2=\"" + xmlEscaped(u->loginName) + "\" s6=\"" +
            xmlEscaped(searchDomain) + "\" s3=\"" + xmlEscaped(u->name) + "\" s4=\"" + xmlEscaped(u->department) +
            "\" n7=\"" + xmlEscaped(u->index) + "\"/>";
  body += "</r>";
  core::KvxCommand answer = reply("SHO");
  answer.content = body;
  if (holdSearchReplies) heldSearchReplies_.push_back(wireText(answer));
  else server_.sendNow(wireText(answer));
}

void FakeMessageCenter::releaseSearchReplies() {
  std::vector<std::string> replies;
  // Swapping first empties the held list before sending, so each reply goes out once.
  replies.swap(heldSearchReplies_);
  for (const auto& bytes : replies) server_.sendNow(bytes);
}

void FakeMessageCenter::onRUS(const core::KvxCommand& command) {
  std::size_t start = 0;
  const std::string& accounts = command.content;
  // Splits the content on ';'. The `<=` also checks the piece after the last ';': "a;b" gives "a"
  // and "b", "a;" gives "a" and "", and empty content gives one empty account. Accounts without a
  // presence entry are skipped.
  while (start <= accounts.size()) {
    std::size_t end = accounts.find(';', start);
    if (end == std::string::npos) end = accounts.size();
    const std::string account = accounts.substr(start, end - start);
    if (auto it = presence.find(account); it != presence.end())
      server_.sendNow(wireText(reply("NTE", {"NUSS", std::to_string(it->second), account})));
    start = end + 1;
  }
}

void FakeMessageCenter::renameGroup(const std::string& groupID, const std::string& newName, const std::string& member,
                                    const std::string& messageID) {
  std::string escaped;
  // Only blanks are encoded, so "Team A" becomes "Team%20A".
  for (char c : newName) escaped += c == ' ' ? std::string("%20") : std::string(1, c);
  PeerMessage m;
  m.id = messageID;
  // The ack value is derived from the ID, so an "ACK" naming "ACK-" plus the ID removes the
  // message.
  m.ack = "ACK-" + messageID;
  m.wireType = "14";
  m.sender = member;
  m.senderName = member;
  m.talkid = "korvex.local_" + groupID + "_" + groupID;
  m.contentType = "Text/Text";
  m.body = "REG:" + escaped;
  deliver(m);
}

std::vector<const PeerUser*> FakeMessageCenter::usersMatching(const std::string& text) const {
  std::vector<const PeerUser*> found;
  for (const auto& u : users)
    if (!text.empty() && (u.loginName.starts_with(text) || u.name.starts_with(text))) found.push_back(&u);
  return found;
}

}  // namespace peer
