/*
 * Simulates a messaging server for many clients. connect builds one RelayClient per connection and
 * wires its session, message center and server callbacks back into the relay by client ID, so a
 * callback does nothing once its client is gone. A sent message becomes a PeerMessage that is
 * queued in each receiver's mailbox and pushed to the other connections logged in as that
 * receiver. It stays queued until acknowledged and is announced again after each login. Presence
 * follows which connections hold an account and is broadcast on change. An optional shared
 * DirectoryState supplies names, IDs and group member lists, and its ID counter can persist in a
 * file.
 */
#include "peer/MessageRelay.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "core/TextExtensions.h"
#include "peer/AvatarHttpAnswer.h"
#include "peer/DemoMessages.h"
#include "peer/SimPeerLink.h"
#include "platform/Dates.h"

namespace peer {

namespace {

// The receiver of a group's messages: this and the group's ID.
constexpr std::string_view kRelayGroupPrefix = "Kvx_GroupDis:";

// A property of a command the client wrote, whatever the case of its name.
std::string propertyOf(const core::KvxCommand& command, const char* name, const std::string& fallback = {}) {
  // Keys are lowercased before comparing, so `name` must be lowercase. The first matching key in
  // iteration order wins.
  for (const auto& [key, value] : command.dicProperty) {
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == name) return value;
  }
  return fallback;
}

// The demo's messages, sent in the minutes before `now` (GMT text) with the
// gaps they were written with; unchanged when `now` can't be read.
std::vector<PeerMessage> demoMessagesSentBefore(const std::string& now) {
  // Dates are shifted so the last demo message lands 60 seconds before now and each earlier one
  // keeps its distance to the last. With now 12:00:00 and one message 10 minutes older than the
  // last, the last gets 11:59:00 and that one 11:49:00.
  auto messages = demoMessages(1);
  const auto base = platform::parseGmt(now, platform::kDateTimePattern);
  const auto last = platform::parseGmt(messages.back().sendDate, platform::kDateTimePattern);
  if (!base || !last) return messages;
  // A message whose own date does not parse keeps it.
  for (auto& m : messages)
    if (auto sent = platform::parseGmt(m.sendDate, platform::kDateTimePattern))
      m.sendDate = platform::formatGmt(*base - 60 - (*last - *sent), platform::kDateTimePattern);
  return messages;
}

}  // namespace

MessageRelay::MessageRelay(Options options) : options_(std::move(options)) {
  newMessageID = [] { return core::uuidString(); };
  // operator[] creates an empty mailbox per configured account, which is what knows() tests. Only
  // these accounts can ever receive messages.
  for (const auto& account : options_.accounts) mailboxes_[key(account.account)];
  if (options_.directory) {
    // An account the directory lists logs in with its name and ID there.
    for (auto& account : options_.accounts)
      if (auto user = options_.directory->users.find(key(account.account)); user != options_.directory->users.end()) {
        // Done before connect copies the accounts into each session, so sessions log in with the
        // directory's name and ID.
        account.name = user->second.name;
        account.userId = user->second.id;
      }
    // Moved into shared state that connect also hands to each client's DirectoryResponder.
    directory_ = std::make_shared<DirectoryState>(DirectoryState{std::move(*options_.directory), 9000, {}, {}, 0, {}});
    directory_->removalDelay = options_.removalDelay;
    if (!options_.idFile.empty()) {
      // Clients keep conversations under the IDs of earlier runs: continue after them.
      std::ifstream stored(options_.idFile);
      std::int64_t next = 0;
      // A stored value can only raise the counter. A missing or unreadable file leaves it as it
      // is.
      if (stored >> next && next > directory_->nextId) directory_->nextId = next;
      directory_->onIdHandedOut = [file = options_.idFile](std::int64_t next) {
        // Truncated and rewritten on each hand-out, so the file holds just the latest value.
        std::ofstream(file, std::ios::trunc) << next << "\n";
      };
    }
    // Emptied after the move, so options_ no longer holds a directory.
    options_.directory.reset();
    // Lets directory listings report presence computed from the live connections.
    directory_->livePresence = [this](const std::string& account) { return presenceOf(account); };
  }
}

std::string MessageRelay::key(const std::string& address) {
  // Keeps the part before '@' and lowercases it, so "Bob@Host" and "bob" share the key "bob". An
  // address without '@' is taken whole.
  std::string account = address.substr(0, address.find('@'));
  std::transform(account.begin(), account.end(), account.begin(), [](unsigned char c) { return std::tolower(c); });
  return account;
}

bool MessageRelay::knows(const std::string& account) const { return mailboxes_.count(account) != 0; }

void MessageRelay::later(double seconds, std::function<void()> task) {
  // Without a scheduler the task runs synchronously, inside the caller.
  if (schedule) schedule(seconds, std::move(task));
  else task();
}

void MessageRelay::listenOn(platform::sim::SimNetwork& network, const std::string& host, std::uint16_t port) {
  // A schedule set earlier is kept.
  if (!schedule) schedule = simSchedule(network);
  // The weak_ptr to alive_ expires with the relay, so callbacks from the network arriving later
  // return without touching it.
  network.listen(host, port, [this, alive = std::weak_ptr<int>(alive_)](std::shared_ptr<platform::sim::SimServerSide> side) {
    if (!alive.lock()) return;
    const int id = connect(std::make_shared<SimPeerLink>(side)).id;
    side->onData = [this, id, alive](const std::string& bytes) {
      if (!alive.lock()) return;
      // Looked up by ID on each call, since the client may already have been dropped.
      if (auto* c = client(id)) c->server.onBytes(bytes);
    };
    side->onClientClosed = [this, id, alive] {
      if (alive.lock()) disconnected(id);
    };
  });
}

RelayClient& MessageRelay::connect(std::shared_ptr<PeerLink> link) {
  // IDs start at 1 and are not reused, so a late callback's ID finds no client.
  const int id = ++nextClient_;
  auto owned = std::make_unique<RelayClient>(id);
  RelayClient& client = *owned;
  for (const auto& account : options_.accounts) client.session.addAccount(account);
  client.session.checkAfterLogin = options_.checkAfterLogin;
  for (const auto& [name, value] : options_.loginProperties) client.session.loginProperties[name] = value;
  // The relay's clock wins, else the center's serverTime. The client is heap-allocated, so the
  // captured reference to its center stays valid after the move into clients_.
  client.center.clock = [this, &center = client.center] { return clock ? clock() : center.serverTime; };
  if (directory_) {
    client.directory = std::make_unique<DirectoryResponder>(client.server, directory_);
    client.directory->followProfileChanges(client.session);
    // Applied to the directory first, then told to the others.
    client.session.onProfileChanged = [this, id, apply = std::move(client.session.onProfileChanged)](
                                          const std::string& account, const std::string& infos) {
      if (apply) apply(account, infos);
      // Only a change carrying a NOTE produces a notice, and it goes to the other clients, not
      // this one.
      if (auto signature = signatureIn(infos)) tellSignature(account, *signature, id);
    };
    client.directory->onGroupRenamed = [this, id](const std::string& groupID, const std::string& name) {
      if (auto* c = this->client(id)) tellRename(*c, groupID, name);
    };
  }
  // Copied now, so a schedule set later does not reach clients already connected.
  client.server.schedule = schedule;
  client.center.fetchReplyDelay = options_.fetchReplyDelay;
  client.server.onReceived = [this, id](const core::KvxCommand& command) {
    if (onReceived) onReceived(id, command);
  };
  client.session.onLoggedIn = [this, id](const std::string&) {
    if (auto* c = this->client(id)) loggedIn(*c);
  };
  client.center.onClientMessage = [this, id](const core::KvxCommand& command) {
    if (auto* c = this->client(id)) relay(*c, command);
  };
  // Nothing is refused before login. After it, the first argument is the message's target.
  client.center.refusalOf = [this, id](const core::KvxCommand& command) -> std::optional<std::string> {
    auto* c = this->client(id);
    if (!c || c->account.empty()) return std::nullopt;
    return refusalOf(command.GetArg(1).value_or(""), c->account);
  };
  client.server.watchCommand("ACK", [this, id](const core::KvxCommand& command) {
    if (auto* c = this->client(id)) takeAcknowledgement(*c, command.GetArg(1).value_or(""));
  });
  // Made after the message traffic and the directory: this answer replaces theirs.
  client.server.onCommand("RUS", [this, id](const core::KvxCommand& command) {
    if (auto* c = this->client(id)) answerPresence(*c, command);
  });
  // Stored before accept, so any callback it triggers can already find the client by ID.
  clients_[id] = std::move(owned);
  client.server.accept(std::move(link));
  return client;
}

void MessageRelay::disconnected(int id) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  RelayClient& client = *it->second;
  const std::string account = client.account;
  // Cleared before the isOnline check so this connection no longer counts. An account still held
  // by another connection stays online and nothing is told.
  client.account.clear();
  client.center.onClientMessage = nullptr;
  client.server.onClosed();
  if (!account.empty() && !isOnline(account)) tellPresence(account, id);
  // Taken out of the relay now, destroyed once the call that ended it is over.
  std::shared_ptr<RelayClient> gone(std::move(it->second));
  clients_.erase(it);
  later(0, [gone] {});
}

RelayClient* MessageRelay::client(int id) {
  auto it = clients_.find(id);
  return it == clients_.end() ? nullptr : it->second.get();
}

bool MessageRelay::isOnline(const std::string& account) const {
  // An empty key never matches, so an empty address is never online.
  const std::string wanted = key(account);
  return std::any_of(clients_.begin(), clients_.end(),
                     [&](const auto& entry) { return !wanted.empty() && entry.second->account == wanted; });
}

std::int64_t MessageRelay::presenceOf(const std::string& account) const {
  return isOnline(account) ? kOnline : kOffline;
}

std::set<std::string> MessageRelay::acknowledged(const std::string& account) const {
  auto it = mailboxes_.find(key(account));
  // An unknown account gets an empty set.
  return it == mailboxes_.end() ? std::set<std::string>() : it->second.acknowledged;
}

std::vector<std::string> MessageRelay::waiting(const std::string& account) const {
  std::vector<std::string> ids;
  if (auto it = mailboxes_.find(key(account)); it != mailboxes_.end())
    for (const auto& m : it->second.waiting) ids.push_back(m.id);
  return ids;
}

// ---- Logins

void MessageRelay::loggedIn(RelayClient& client) {
  // Presence is told only when the account changes. The old account goes offline if no other
  // connection holds it, and the new one is announced only if none held it before. A second login
  // as "ann" while another connection is "ann" tells nobody.
  const std::string account = key(client.session.loggedInAccount());
  if (account != client.account) {
    const std::string before = client.account;
    client.account.clear();
    if (!before.empty() && !isOnline(before)) tellPresence(before, client.id);
    const bool wasOnline = isOnline(account);
    client.account = account;
    if (!wasOnline) tellPresence(account, client.id);
  }

  auto box = mailboxes_.find(account);
  // An account outside the configured list has no mailbox and gets nothing queued.
  if (box == mailboxes_.end()) return;
  // demoGiven makes the demo a once-per-account gift for the relay's lifetime. Demo IDs already
  // acknowledged are skipped.
  if (options_.demoMessages && !box->second.demoGiven) {
    box->second.demoGiven = true;
    for (auto& m : clock ? demoMessagesSentBefore(clock()) : demoMessages(1))
      if (!box->second.acknowledged.count(m.id)) box->second.waiting.push_back(std::move(m));
  }
  // Once the client has taken the login reply.
  later(waitingMessagesDelay, [this, id = client.id, alive = std::weak_ptr<int>(alive_)] {
    if (alive.lock()) deliverWaiting(id);
  });
}

void MessageRelay::deliverWaiting(int id) {
  RelayClient* client = this->client(id);
  if (!client || client->account.empty()) return;
  auto box = mailboxes_.find(client->account);
  if (box == mailboxes_.end()) return;
  // A copy: the client may acknowledge while the notices go out.
  const auto waiting = box->second.waiting;
  // Delivered but kept: only an ACK removes a message, so the same ones are announced at every
  // login.
  for (const auto& m : waiting) client->center.deliver(m);
}

void MessageRelay::takeAcknowledgement(RelayClient& client, const std::string& ack) {
  auto box = mailboxes_.find(client.account);
  // Matched on the message's ack token, not its ID. An unknown or repeated ack is ignored.
  if (box == mailboxes_.end() || ack.empty()) return;
  auto& waiting = box->second.waiting;
  auto it = std::find_if(waiting.begin(), waiting.end(), [&](const PeerMessage& m) { return m.ack == ack; });
  if (it == waiting.end()) return;
  // The ID is remembered so a demo message is not queued again at a later login.
  box->second.acknowledged.insert(it->id);
  waiting.erase(it);
}

// ---- Messages

PeerMessage MessageRelay::messageFrom(const RelayClient& from) {
  PeerMessage m;
  m.id = newMessageID();
  // Both ack and data path derive from the ID: ID "X" gives "ACK-X" and "/data/X".
  m.ack = "ACK-" + m.id;
  m.dataPath = "/data/" + m.id;
  m.sender = from.account;
  // Without a clock the send date stays empty.
  if (clock) m.sendDate = clock();
  return m;
}

void MessageRelay::relay(RelayClient& from, const core::KvxCommand& command) {
  if (from.account.empty()) return;
  // An unknown target, or a group with no other known members, gives no receivers, and the message
  // is dropped without an answer.
  const std::vector<std::string> receivers = receiversOf(command.GetArg(1).value_or(""), from.account);
  if (receivers.empty()) return;
  PeerMessage m = messageFrom(from);
  // Missing properties fall back to type "0", the sender's key as name, "Text/Text" as content
  // type, and empty for the rest.
  m.wireType = propertyOf(command, "msgtype", "0");
  m.senderName = propertyOf(command, "sendername", m.sender);
  m.contentType = propertyOf(command, "content-type", "Text/Text");
  m.receiveUsers = propertyOf(command, "receive-users");
  m.talkid = propertyOf(command, "talkid");
  m.subject = propertyOf(command, "subject");
  m.body = command.content;
  deliverTo(from, m, receivers);
}

void MessageRelay::deliverTo(const RelayClient& from, const PeerMessage& m, const std::vector<std::string>& receivers) {
  // Counted once per message, however many receivers.
  ++relayed_;
  // Every connection logged in as the receiver gets it except the sending one, so a message to
  // oneself reaches one's other connections.
  for (const auto& receiver : receivers) {
    mailboxes_[receiver].waiting.push_back(m);
    for (auto& [id, client] : clients_)
      if (id != from.id && client->account == receiver) client->center.deliver(m);
  }
}

// ---- Profile and group changes told to the others

std::optional<std::string> MessageRelay::signatureIn(const std::string& infos) {
  // "KEY=value" pairs joined by ";"; the signature is "NOTE".
  for (std::size_t at = 0; at <= infos.size();) {
    // Walks the ';'-separated pairs, with a trailing empty pair visited once. "A=1;NOTE=hi" gives
    // "hi". The first NOTE wins, and the prefix test is case-sensitive.
    const std::size_t end = std::min(infos.find(';', at), infos.size());
    const std::string pair = infos.substr(at, end - at);
    if (pair.rfind("NOTE=", 0) == 0) return pair.substr(5);
    at = end + 1;
  }
  return std::nullopt;
}

std::string MessageRelay::shownAccount(const std::string& account) const {
  // Returns the first directory name, in map order, whose key matches.
  if (directory_)
    for (const auto& [name, user] : directory_->fixture.users)
      if (key(name) == account) return name;
  return account;
}

void MessageRelay::tellSignature(const std::string& account, const std::string& signature, int except) {
  // "NUI" account, a code, the new signature.
  core::KvxCommand notice("NUI");
  // The key is spelled as the directory lists it.
  notice.AppendSParam(shownAccount(key(account)));
  notice.AppendSParam("0");
  notice.AppendSParam(signature);
  const std::string bytes = wireText(notice);
  for (auto& [id, client] : clients_)
    if (id != except && !client->account.empty()) client->server.sendNow(bytes);
}

void MessageRelay::tellRename(RelayClient& from, const std::string& groupID, const std::string& name) {
  if (from.account.empty()) return;
  // Group "g7" is addressed as "Kvx_GroupDis:g7", which receiversOf expands into members.
  const std::string to = std::string(kRelayGroupPrefix) + groupID;
  const std::vector<std::string> receivers = receiversOf(to, from.account);
  if (receivers.empty()) return;
  PeerMessage m = messageFrom(from);
  m.wireType = "14";
  m.contentType = "Text/Text";
  m.senderName = from.account;
  // The directory's display name replaces the account key when the user is listed.
  if (directory_)
    if (auto user = directory_->fixture.users.find(shownAccount(from.account)); user != directory_->fixture.users.end())
      m.senderName = user->second.name;
  auto domain = from.session.loginProperties.find("domainname");
  // Domain "d" and group "g7" give "d_g7_g7". Without a domainname login property it is "_g7_g7".
  m.talkid = (domain == from.session.loginProperties.end() ? std::string() : domain->second) + "_" + groupID + "_" +
             groupID;
  m.receiveUsers = to;
  m.subject = name;
  // The name's blanks travel as "%20", as in every name the server writes.
  m.body = "REG:";
  // "Team A" becomes "REG:Team%20A". Other characters pass unchanged.
  for (char c : name) m.body += c == ' ' ? std::string("%20") : std::string(1, c);
  deliverTo(from, m, receivers);
}

std::string MessageRelay::httpAnswer(const std::string& requestHead) const {
  // Without a directory there are no uploaded faces to answer with.
  static const std::map<std::string, std::string> none;
  return avatarHttpAnswer(requestHead, directory_ ? directory_->faces : none);
}

std::optional<std::string> MessageRelay::refusalOf(const std::string& to, const std::string& sender) const {
  // Messages to single accounts are not refused here, nor any message without a directory.
  if (to.rfind(kRelayGroupPrefix, 0) != 0 || !directory_) return std::nullopt;
  const std::string groupID = to.substr(kRelayGroupPrefix.size());
  auto members = directory_->fixture.lists.find(groupID);
  // A group the directory no longer holds, or has no member list for, is refused like a
  // non-member.
  if (!directory_->fixture.group(groupID) || members == directory_->fixture.lists.end()) return kNotInGroup;
  const bool member = std::any_of(members->second.begin(), members->second.end(),
                                  [&](const auto& item) { return item.isUser && key(item.key) == sender; });
  return member ? std::nullopt : std::optional<std::string>(kNotInGroup);
}

std::vector<std::string> MessageRelay::receiversOf(const std::string& to, const std::string& sender) const {
  std::vector<std::string> receivers;
  if (to.rfind(kRelayGroupPrefix, 0) != 0) {
    // A direct target either has a mailbox or yields nobody.
    if (knows(key(to))) receivers.push_back(key(to));
    return receivers;
  }
  // A group's message reaches its other members.
  if (!directory_) return receivers;
  auto members = directory_->fixture.lists.find(to.substr(kRelayGroupPrefix.size()));
  // A list whose group entry is gone yields nobody.
  if (members == directory_->fixture.lists.end() || !directory_->fixture.group(members->first)) return receivers;
  for (const auto& item : members->second) {
    const std::string member = key(item.key);
    // Skips non-users, the sender, accounts without a mailbox and duplicates.
    if (item.isUser && member != sender && knows(member) &&
        std::find(receivers.begin(), receivers.end(), member) == receivers.end())
      receivers.push_back(member);
  }
  return receivers;
}

// ---- Presence

core::KvxCommand MessageRelay::presenceNotice(const std::string& shownAccount, const std::string& account) const {
  core::KvxCommand notice("NTE");
  notice.AppendSParam("NUSS");
  notice.AppendSParam(std::to_string(presenceOf(account)));
  notice.AppendSParam(shownAccount);
  if (directory_)
    if (auto user = directory_->fixture.users.find(account); user != directory_->fixture.users.end()) {
      // Name and ID are added only when the directory lists the account under exactly this key.
      notice.SetProp("username", user->second.name);
      notice.SetProp("userid", user->second.id);
    }
  return notice;
}

void MessageRelay::answerPresence(RelayClient& client, const core::KvxCommand& request) {
  const std::string& accounts = request.content;
  // The content lists accounts separated by ';' and empty items are skipped. "ann;;Bob" sends two
  // notices, the second shown as "Bob" but looked up as "bob".
  for (std::size_t start = 0; start <= accounts.size();) {
    std::size_t end = std::min(accounts.find(';', start), accounts.size());
    const std::string named = accounts.substr(start, end - start);
    if (!named.empty()) client.server.sendNow(wireText(presenceNotice(named, key(named))));
    start = end + 1;
  }
}

void MessageRelay::tellPresence(const std::string& account, int except) {
  std::string shown = account;
  // Unlike shownAccount, the last matching name in map order is kept.
  if (directory_)
    for (const auto& [name, user] : directory_->fixture.users)
      if (key(name) == account) shown = name;
  const std::string bytes = wireText(presenceNotice(shown, account));
  for (auto& [id, client] : clients_)
    if (id != except && !client->account.empty()) client->server.sendNow(bytes);
}

}  // namespace peer
