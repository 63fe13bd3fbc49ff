/*
 * Answers a fake messaging server's directory commands from a DirectoryFixture held in a
 * DirectoryState that several responders may share. Construction registers one handler per verb
 * with the server. Each handler first lets failed turn the request into a single ERR reply, then
 * builds replies from the fixture and sends them through send, which records the bytes and counts
 * them. Editing verbs change the shared fixture before replying. Flags such as holdSearchReplies,
 * answerContactSearch and cutAfter_, and the state's livePresence and removalDelay, change how
 * replies go out. The logged-in account is taken from the last USR command the server received.
 */
#include "peer/DirectoryResponder.h"

#include <algorithm>
#include <cctype>

#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "platform/Text.h"

namespace peer {

namespace {

// The verb becomes the command name, and the parameters are appended as string arguments in the
// order given.
core::KvxCommand command(const std::string& verb, std::initializer_list<std::string> params) {
  core::KvxCommand c(verb);
  for (const auto& p : params) c.AppendSParam(p);
  return c;
}

// A missing argument reads as an empty string, so handlers can look it up or compare it without
// checking first.
std::string arg(const core::KvxCommand& c, int n) { return c.GetArg(n).value_or(""); }

// Escapes the four characters that matter in element text and in double-quoted attributes;
// apostrophes are passed through unchanged.
std::string xmlEscape(const std::string& text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

}  // namespace

DirectoryResponder::DirectoryResponder(FakeMessagingServer& server, DirectoryFixture fixture)
    : DirectoryResponder(server, std::make_shared<DirectoryState>(DirectoryState{std::move(fixture), 9000, {}, {}, 0, {}})) {}

DirectoryResponder::DirectoryResponder(FakeMessagingServer& server, std::shared_ptr<DirectoryState> state)
    : server_(server), state_(std::move(state)) {
  // Registration happens here, so requests are answered as soon as the responder is constructed.
  install();
}

std::string DirectoryResponder::newId() {
  // Post-increment hands out the current value, and the callback receives the value the next call
  // will return.
  const std::string id = std::to_string(state_->nextId++);
  if (state_->onIdHandedOut) state_->onIdHandedOut(state_->nextId);
  return id;
}

// Arms a one-shot failure: only the next request with this verb fails, and a second call for the
// same verb replaces the code.
void DirectoryResponder::failNext(const std::string& verb, const std::string& code) { failNext_[verb] = code; }

void DirectoryResponder::send(const core::KvxCommand& c) {
  // Every reply is encoded with doubled percent escaping and appended to sent_ before it goes to
  // the server.
  std::string bytes = c.textForm(false, core::PercentEscaping::Doubled);
  sent_ += bytes;
  ++repliesSent_;
  server_.sendNow(bytes);
}

void DirectoryResponder::sendAll(const std::vector<core::KvxCommand>& commands) {
  for (const auto& c : commands) send(c);
}

// Releases held search replies one per call in arrival order, and returns false when none are
// waiting.
bool DirectoryResponder::releaseOneSearchReply() {
  if (heldSearchReplies_.empty()) return false;
  send(heldSearchReplies_.front());
  heldSearchReplies_.pop_front();
  return true;
}

// When a failure is armed for the request's verb, the ERR reply carries the armed code as its
// argument and the verb as "method". The entry is then erased, so the following request of that
// verb is answered normally.
bool DirectoryResponder::failed(const core::KvxCommand& request) {
  auto it = failNext_.find(request.cmdName);
  if (it == failNext_.end()) return false;
  core::KvxCommand err = command("ERR", {it->second});
  err.SetProp("method", request.cmdName);
  failNext_.erase(it);
  send(err);
  return true;
}

std::vector<core::KvxCommand> DirectoryResponder::viewReplies(const std::string& viewType) const {
  std::vector<const DirectoryFixture::View*> views;
  for (const auto& v : state_->fixture.views)
    if (v.type == viewType) views.push_back(&v);
  std::vector<core::KvxCommand> out;
  // When no view matches the type, a single "LSV 0 0" signals an empty result. Otherwise the views
  // are numbered 1 to count.
  if (views.empty()) {
    out.push_back(command("LSV", {"0", "0"}));
    return out;
  }
  std::string count = std::to_string(views.size());
  for (std::size_t i = 0; i < views.size(); ++i)
    out.push_back(command("LSV", {std::to_string(i + 1), count, views[i]->type, views[i]->id, views[i]->name, "0",
                                  views[i]->itemIndex}));
  return out;
}

std::vector<core::KvxCommand> DirectoryResponder::listReplies(const std::string& itemType,
                                                              const std::string& listId) const {
  std::vector<core::KvxCommand> out;
  auto it = state_->fixture.lists.find(listId);
  // An unknown list and an empty list both get the same single "LIM … 0 0" reply.
  if (it == state_->fixture.lists.end() || it->second.empty()) {
    out.push_back(command("LIM", {itemType, listId, "0", "0"}));
    return out;
  }
  const auto& items = it->second;
  std::string count = std::to_string(items.size());
  out.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    core::KvxCommand c = command("LIM", {itemType, listId, std::to_string(i + 1), count});
    if (items[i].isUser) {
      auto u = state_->fixture.users.find(items[i].key);
      // Items whose user or unit is missing are skipped, but count and numbering still use
      // items.size(). With three items and the second missing, the replies read "1 of 3" and "3 of
      // 3".
      if (u == state_->fixture.users.end()) continue;
      c.SetProp("itemtype", "1");
      c.SetProp("id", u->second.id);
      c.SetProp("loginname", u->second.account);
      c.SetProp("name", u->second.name);
      c.SetProp("note", u->second.note);
      c.SetProp("itemindex", u->second.itemIndex);
      // When livePresence is set, it overrides the stored online state.
      c.SetProp("onlinestate", state_->livePresence ? state_->livePresence(u->second.account) : u->second.onlineState);
    } else {
      auto unit = state_->fixture.units.find(items[i].key);
      if (unit == state_->fixture.units.end()) continue;
      c.SetProp("itemtype", "2");
      c.SetProp("id", unit->second.id);
      c.SetProp("name", unit->second.name);
      c.SetProp("itemindex", unit->second.itemIndex);
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<core::KvxCommand> DirectoryResponder::groupReplies() const {
  // The logged-in account's groups, as a server lists them: a group whose
  // members the fixture names is listed to those members only; one without
  // a member list, to everybody.
  const auto* own = state_->fixture.userWithId(loggedInUserId());
  std::vector<const DirectoryFixture::Group*> listed;
  for (const auto& g : state_->fixture.groups) {
    auto members = state_->fixture.lists.find(g.id);
    // When the login is unknown (own is null), every group is listed. Members are matched with
    // sameAccount against the logged-in account.
    if (!own || members == state_->fixture.lists.end() ||
        std::any_of(members->second.begin(), members->second.end(),
                    [&](const auto& m) { return m.isUser && sameAccount(m.key, own->account); }))
      listed.push_back(&g);
  }
  std::vector<core::KvxCommand> out;
  if (listed.empty()) {
    out.push_back(command("LGV", {"0", "0"}));
    return out;
  }
  std::string count = std::to_string(listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const auto& g = *listed[i];
    core::KvxCommand c = command("LGV", {std::to_string(i + 1), count, g.id, g.name});
    c.SetProp("ownerid", g.ownerId);
    out.push_back(std::move(c));
  }
  return out;
}

core::KvxCommand DirectoryResponder::detailsReply(const std::string& account) const {
  // Asked for "account@domain" (as a search names it), the server answers
  // about the account, named as its directory spells it.
  auto it = state_->fixture.users.find(account);
  // This fallback scans the whole map without stopping, so the last account that matches the part
  // before '@' wins.
  if (it == state_->fixture.users.end() && account.find('@') != std::string::npos)
    for (auto user = state_->fixture.users.begin(); user != state_->fixture.users.end(); ++user)
      if (sameAccount(user->first, account.substr(0, account.find('@')))) it = user;
  // The reply names the directory's key when the account is found and the account as asked
  // otherwise. An unknown account gets an empty <Items/> body.
  core::KvxCommand c = command("USIM", {it == state_->fixture.users.end() ? account : it->first});
  std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Items>";
  if (it != state_->fixture.users.end()) {
    auto item = [&](const std::string& name, const std::string& value) {
      body += "<Item Name=\"" + name + "\">" + xmlEscape(value) + "</Item>";
    };
    // USERID and UI_LOGINNAME_T come first, when set, followed by the details in key order.
    if (!it->second.id.empty()) item("USERID", it->second.id);
    if (!it->second.name.empty()) item("UI_LOGINNAME_T", it->second.name);
    for (const auto& [name, value] : it->second.details) item(name, value);
  }
  body += "</Items>";
  c.content = body;
  return c;
}

core::KvxCommand DirectoryResponder::searchReply(const std::string& text) const {
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return s;
  };
  // Matching is a case-insensitive substring test on the account or the name, and empty text
  // matches nobody.
  const std::string wanted = lower(text);
  std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><users>";
  for (const auto& [account, u] : state_->fixture.users) {
    if (wanted.empty() || (lower(account).find(wanted) == std::string::npos &&
                           lower(u.name).find(wanted) == std::string::npos))
      continue;
    body += "<u n1=\"" + xmlEscape(u.id) + "\" s2=\"" + xmlEscape(account) + "\" s6=\"" + xmlEscape(searchDomain) +
            "\" s3=\"" + xmlEscape(u.name) + "\" s4=\"" + xmlEscape(u.details.count("DEPTINFO") ? u.details.at("DEPTINFO") : "") +
            "\" n7=\"" + xmlEscape(u.itemIndex) + "\"/>";
  }
  body += "</users>";
  core::KvxCommand c("SHO");
  c.content = body;
  return c;
}

std::vector<core::KvxCommand> DirectoryResponder::contactSearchReplies(const std::string& where) const {
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return s;
  };
  // The text is the condition's first literal, up to its "%%'"; quotes in it are doubled.
  const auto open = where.find('\'');
  const auto close = open == std::string::npos ? open : where.find("%%'", open + 1);
  std::string text;
  if (close != std::string::npos)
    for (std::size_t i = open + 1; i < close; ++i) {
      text += where[i];
      if (where[i] == '\'' && i + 1 < close && where[i + 1] == '\'') ++i;
    }
  // A condition beginning "(Col_o_Phone" matches by prefix against the MOBILE or OPHONE detail.
  // Any other condition matches by prefix against the account or the name. Both comparisons ignore
  // case.
  const bool phone = where.rfind("(Col_o_Phone", 0) == 0;
  auto begins = [&](const std::string& value) { return !text.empty() && lower(value).rfind(lower(text), 0) == 0; };
  std::vector<const DirectoryFixture::User*> found;
  for (const auto& [account, u] : state_->fixture.users) {
    auto detail = [&u](const char* name) { return u.details.count(name) ? u.details.at(name) : std::string(); };
    if (phone ? (begins(detail("MOBILE")) || begins(detail("OPHONE"))) : (begins(account) || begins(u.name)))
      found.push_back(&u);
  }
  // When nothing matches, a single "SHU 0 0" is returned.
  if (found.empty()) return {command("SHU", {"0", "0"})};
  std::vector<core::KvxCommand> out;
  for (std::size_t i = 0; i < found.size(); ++i) {
    core::KvxCommand c = command("SHU", {std::to_string(i + 1), std::to_string(found.size())});
    c.SetProp("name", found[i]->name);
    if (contactSearchGivesIDs) c.SetProp("id", found[i]->id);
    c.SetProp("loginname", found[i]->account);
    c.SetProp("domainname", searchDomain);
    out.push_back(std::move(c));
  }
  return out;
}

void DirectoryResponder::sendPresence(const std::string& account, std::int64_t code) {
  core::KvxCommand c = command("NTE", {"NUSS", std::to_string(code), account});
  // The lookup uses the account up to '@' with its case unchanged. A known user's stored state is
  // updated so that later list replies show it, while an unknown account is still notified, just
  // without username and userid.
  if (auto it = state_->fixture.users.find(account.substr(0, account.find('@'))); it != state_->fixture.users.end()) {
    it->second.onlineState = code;
    c.SetProp("username", it->second.name);
    c.SetProp("userid", it->second.id);
  }
  send(c);
}

void DirectoryResponder::sendSignature(const std::string& account, const std::string& signature) {
  // The note is stored only on an exact key match, but the NUI notice is sent in every case.
  if (auto it = state_->fixture.users.find(account); it != state_->fixture.users.end()) it->second.note = signature;
  send(command("NUI", {account, "0", signature}));
}

void DirectoryResponder::followProfileChanges(FakeMessagingSession& session) {
  session.onProfileChanged = [this](const std::string& account, const std::string& infos) {
    applyProfileChange(account, infos);
  };
  // The lambda holds the state itself rather than this, and lowercases the part before '@' as its
  // lookup key.
  session.noteOf = [state = state_](const std::string& account) -> std::optional<std::string> {
    std::string key = account.substr(0, account.find('@'));
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::tolower(ch); });
    auto user = state->fixture.users.find(key);
    if (user == state->fixture.users.end()) return std::nullopt;
    return user->second.note;
  };
}

void DirectoryResponder::applyProfileChange(const std::string& account, const std::string& infos) {
  std::string key = account.substr(0, account.find('@'));
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::tolower(ch); });
  auto user = state_->fixture.users.find(key);
  if (user == state_->fixture.users.end()) return;
  // "KEY=value" pairs joined by ";".
  std::size_t at = 0;
  // Using <= processes the segment after a trailing ';' too. For example, "NOTE=hi;MOBILE=1" sets
  // the note to "hi" and the MOBILE detail to "1". Segments without '=' are skipped, and any '='
  // after the first stays in the value.
  while (at <= infos.size()) {
    const std::size_t end = std::min(infos.find(';', at), infos.size());
    const std::string pair = infos.substr(at, end - at);
    if (const std::size_t equals = pair.find('='); equals != std::string::npos) {
      const std::string name = pair.substr(0, equals), value = pair.substr(equals + 1);
      if (name == "NOTE") user->second.note = value;
      else user->second.details[name] = value;
    }
    at = end + 1;
  }
}

std::string DirectoryResponder::loggedInUserId() const {
  const auto& received = server_.received();
  // Scanning runs from newest to oldest, so the most recent login counts. With no USR received, or
  // an unknown account, the result is an empty ID.
  for (auto it = received.rbegin(); it != received.rend(); ++it) {
    if (it->cmdName != "USR") continue;
    // "USR" "L" "ATEN" account password: the account as typed, maybe with "@domain".
    std::string account = it->GetArg(3).value_or("");
    account = account.substr(0, account.find('@'));
    std::transform(account.begin(), account.end(), account.begin(), [](unsigned char ch) { return std::tolower(ch); });
    auto user = state_->fixture.users.find(account);
    return user == state_->fixture.users.end() ? std::string() : user->second.id;
  }
  return {};
}

void DirectoryResponder::deliverControl(const core::KvxCommand& message) {
  // Only control messages of type 14 addressed to "Kvx_GroupDis:<group ID>" of a known group are
  // recorded. One delivery is recorded per user member.
  if (message.GetProp("msgtype").value_or("") != "14") return;
  const std::string prefix = "Kvx_GroupDis:";
  const std::string receiver = arg(message, 1);
  if (receiver.rfind(prefix, 0) != 0) return;
  const std::string groupID = receiver.substr(prefix.size());
  const auto* group = state_->fixture.group(groupID);
  if (!group) return;
  const std::string senderId = loggedInUserId();
  auto members = state_->fixture.lists.find(groupID);
  if (members == state_->fixture.lists.end()) return;
  for (const auto& item : members->second) {
    if (!item.isUser) continue;
    auto user = state_->fixture.users.find(item.key);
    // The sender is excluded only when the login is known; with an empty sender ID, every member
    // gets a delivery.
    if (user != state_->fixture.users.end() && !senderId.empty() && user->second.id == senderId) continue;
    deliveries_.push_back({item.key, groupID, message.content});
  }
}

void DirectoryResponder::install() {
  // The verb handlers live in answerAgain so they can be registered again, while the MSG watch is
  // added only here, once.
  answerAgain();
  server_.watchCommand("MSG", [this](const core::KvxCommand& c) { deliverControl(c); });
}

void DirectoryResponder::answerAgain() {
  FakeMessagingServer& s = server_;
  s.onCommand("LSV", [this](const core::KvxCommand& c) {
    if (!failed(c)) sendAll(viewReplies(c.GetProp("ViewTypes").value_or("")));
  });
  s.onCommand("LGV", [this](const core::KvxCommand& c) {
    if (!failed(c)) sendAll(groupReplies());
  });
  s.onCommand("LIM", [this](const core::KvxCommand& c) {
    if (failed(c)) return;
    auto replies = listReplies(arg(c, 1), arg(c, 2));
    // cutAfter_ is one-shot: it sends at most that many replies and then closes the connection. A
    // value of 2 against a five-item list sends two replies.
    if (cutAfter_) {
      std::size_t keep = std::min(*cutAfter_, replies.size());
      cutAfter_.reset();
      replies.resize(keep);
      sendAll(replies);
      server_.close();
      return;
    }
    sendAll(replies);
  });
  s.onCommand("USIM", [this](const core::KvxCommand& c) {
    if (failed(c)) return;
    send(detailsReply(arg(c, 1)));
  });
  s.onCommand("NEV", [this](const core::KvxCommand& c) {
    if (failed(c)) return;
    // An ID is drawn for every NEV request. Type "8" creates a group, and any other type creates a
    // view.
    std::string type = arg(c, 1), name = arg(c, 2), id = newId();
    if (type == "8") {
      // The creator is the owner and the first member.
      const std::string creator = loggedInUserId();
      state_->fixture.groups.push_back({id, name, creator, {}});
      auto& members = state_->fixture.lists[id];
      if (const auto* user = state_->fixture.userWithId(creator)) members.push_back({true, user->account});
    } else {
      // The index is taken before the push, so a third view gets item index "3".
      state_->fixture.views.push_back({id, type, name, std::to_string(state_->fixture.views.size() + 1)});
      state_->fixture.lists[id];
    }
    send(command("NEV", {type, name, id}));
  });
  s.onCommand("NEG", [this](const core::KvxCommand& c) {
    if (failed(c)) return;
    std::string type = arg(c, 1), view = arg(c, 2), name = arg(c, 3), id = newId();
    // The new unit always gets item index "1" and is appended to the given view's list.
    state_->fixture.units[id] = {id, name, "1"};
    state_->fixture.lists[view].push_back({false, id});
    send(command("NEG", {type, view, name, id}));
  });
  s.onCommand("AUIX", [this](const core::KvxCommand& c) {
    if (failed(c)) return;
    std::string gid = arg(c, 3);
    std::string account = c.GetProp("LoginName").value_or("");
    auto& members = state_->fixture.lists[gid];
    // Any existing item with the same key counts as present, whether it is a user or a unit, so
    // adding twice leaves a single entry.
    if (std::none_of(members.begin(), members.end(), [&](const auto& m) { return m.key == account; }))
      members.push_back({true, account});
    send(command("AUIX", {arg(c, 1), arg(c, 2), gid, "1"}));
  });
  s.onCommand("REMX", [this](const core::KvxCommand& c) {
    if (failed(c)) return;
    std::string gid = arg(c, 3);
    std::string account = c.GetProp("LoginName").value_or("");
    auto apply = [this, state = state_, alive = std::weak_ptr<int>(alive_), gid, account,
                  reply = command("REMX", {arg(c, 1), arg(c, 2), gid})] {
      // Applied to the shared directory even when this connection is gone.
      auto& members = state->fixture.lists[gid];
      members.erase(std::remove_if(members.begin(), members.end(), [&](const auto& m) { return m.key == account; }),
                    members.end());
      // The reply goes out only while alive_ still exists, whereas the removal itself is always
      // applied.
      if (!alive.expired()) send(reply);
    };
    // The removal is deferred only when a positive delay is set and the server provides schedule;
    // otherwise it runs at once.
    if (state_->removalDelay > 0 && server_.schedule) server_.schedule(state_->removalDelay, std::move(apply));
    else apply();
  });
  s.onCommand("REV", [this](const core::KvxCommand& c) {
    if (failed(c)) return;
    auto* g = state_->fixture.group(arg(c, 1));
    // An unknown group is still echoed, but onGroupRenamed fires only for a group that exists.
    if (g) g->name = arg(c, 2);
    send(command("REV", {arg(c, 1), arg(c, 2)}));
    if (g && onGroupRenamed) onGroupRenamed(arg(c, 1), arg(c, 2));
  });
  s.onCommand("DEV", [this](const core::KvxCommand& c) {
    if (failed(c)) return;
    std::string gid = arg(c, 1);
    auto& groups = state_->fixture.groups;
    // The group's member list is removed along with the group, and the reply is sent whether or
    // not the group existed.
    groups.erase(std::remove_if(groups.begin(), groups.end(), [&](const auto& g) { return g.id == gid; }), groups.end());
    state_->fixture.lists.erase(gid);
    send(command("DEV", {gid}));
  });
  s.onCommand("UGO", [this](const core::KvxCommand& c) {
    if (failed(c)) return;
    if (auto* g = state_->fixture.group(arg(c, 1))) g->ownerId = arg(c, 2);
    send(command("UGO", {arg(c, 1), arg(c, 2)}));
  });
  s.onCommand("LVF", [this](const core::KvxCommand& c) {
    if (failed(c)) return;
    const auto* g = state_->fixture.group(arg(c, 1));
    // An unknown group and a group without files both get "LVF 0 0".
    if (!g || g->files.empty()) {
      send(command("LVF", {"0", "0"}));
      return;
    }
    std::string count = std::to_string(g->files.size());
    for (std::size_t i = 0; i < g->files.size(); ++i) {
      const auto& f = g->files[i];
      core::KvxCommand r = command("LVF", {std::to_string(i + 1), count});
      r.SetProp("fileid", f.id);
      r.SetProp("filename", f.name);
      r.SetProp("filesize", f.size);
      r.SetProp("filestatus", "1");
      // The "id" is the file's position in this listing, while the status and MD5 are fixed
      // values.
      r.SetProp("id", std::to_string(i + 1));
      r.SetProp("filemd5", "0123456789abcdef0123456789abcdef");
      r.SetProp("senddate", f.sendDate);
      r.SetProp("sendlogin", f.senderAccount);
      r.SetProp("sendname", f.senderName);
      auto sender = state_->fixture.users.find(f.senderAccount);
      r.SetProp("sendid", sender == state_->fixture.users.end() ? std::string() : sender->second.id);
      send(r);
    }
  });
  s.onCommand("GVI", [this](const core::KvxCommand& c) {
    if (failed(c)) return;
    const auto* g = state_->fixture.group(arg(c, 1));
    if (!g) {
      // An unknown group gets ERR 404 with "method" set to GVI, separately from any failure armed
      // with failNext.
      core::KvxCommand err = command("ERR", {"404"});
      err.SetProp("method", "GVI");
      send(err);
      return;
    }
    core::KvxCommand r = command("GVI", {g->id, "8", g->name, "0", "1"});
    const auto* owner = state_->fixture.userWithId(g->ownerId);
    r.SetProp("description", "The group " + g->name);
    r.SetProp("diskspace", "104857600");
    r.SetProp("ownerid", g->ownerId);
    r.SetProp("ownerlogin", owner ? owner->account : std::string());
    // operator[] creates an empty member list if the group has none, and the count includes every
    // item, not only users.
    r.SetProp("usercount", std::to_string(state_->fixture.lists[g->id].size()));
    r.SetProp("photo", "");
    r.SetProp("domainname", "korvex.example");
    send(r);
  });
  auto rosterEdit = [this](const core::KvxCommand& c, bool add) {
    if (failed(c)) return;
    // For example, a third argument of "2_5" selects the list "2".
    std::string category = arg(c, 3).substr(0, arg(c, 3).find('_'));  // the typed ID of the category
    std::string account = c.GetProp("LoginName").value_or("");
    auto& items = state_->fixture.lists[category];
    // The account's existing user item is removed first, so AUI moves it to the end without making
    // a duplicate and REM simply drops it. Neither verb sends a reply.
    items.erase(std::remove_if(items.begin(), items.end(), [&](const auto& m) { return m.isUser && m.key == account; }),
                items.end());
    if (add) items.push_back({true, account});
  };
  s.onCommand("AUI", [rosterEdit](const core::KvxCommand& c) { rosterEdit(c, true); });
  s.onCommand("REM", [rosterEdit](const core::KvxCommand& c) { rosterEdit(c, false); });
  s.onCommand("SHO", [this](const core::KvxCommand& c) {
    if (failed(c)) return;
    // Held replies are built now from the current fixture and sent later, one per
    // releaseOneSearchReply call.
    if (holdSearchReplies) heldSearchReplies_.push_back(searchReply(arg(c, 1)));
    else send(searchReply(arg(c, 1)));
  });
  s.onCommand("SHU", [this](const core::KvxCommand& c) {
    // With answerContactSearch off, SHU gets no reply unless a failure is armed for it.
    if (!failed(c) && answerContactSearch) sendAll(contactSearchReplies(c.GetProp("Where").value_or("")));
  });
  s.onCommand("GVS", [this](const core::KvxCommand& c) {
    if (!failed(c)) send(command("GVS", {arg(c, 1)}));
  });
  s.onCommand("UPF", [this](const core::KvxCommand& c) {
    if (failed(c)) return;
    // "Faces\\<file name>": the avatar of the account logged in here.
    const std::string path = c.GetProp("FilePath").value_or("");
    // Keeps the text after the last backslash, so "Faces\\zw.png" gives "zw.png".
    const std::string name = path.substr(path.find_last_of('\\') == std::string::npos ? 0 : path.find_last_of('\\') + 1);
    if (const auto* user = state_->fixture.userWithId(loggedInUserId()); user && !name.empty()) {
      // The PIC detail is set even when the upload is too large; in that case the bytes are not
      // stored, and the avatar fetch answers 404. The reply is "12" in every case.
      state_->fixture.users[user->account].details["PIC"] = "KvxWeb://Faces/" + name;
      if (c.content.size() <= kMaxFaceBytes) state_->faces[name] = c.content;
    }
    send(command("UPF", {"12"}));
  });
}

}  // namespace peer
