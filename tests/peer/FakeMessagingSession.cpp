/*
 * Builds a login-capable session on a FakeMessagingServer by registering handlers for USR, CCL,
 * SCL, LSV, LGV, CHI and PSW in the constructor; because the server keeps one handler per verb,
 * registering another for one of these afterwards replaces the session's. Replies go out through
 * sendNow, so they are dropped when no connection is open. Requests from refuseNext and ignoreNext
 * are consumed by divertedAsAsked, which only the USR, CHI and PSW paths consult. Passwords arrive
 * enciphered and are deciphered with the password key before being compared with the stored clear
 * text.
 */
#include "peer/FakeMessagingSession.h"

#include "core/CipherKeys.h"
#include "core/Encrypt.h"

namespace peer {

namespace {
// The reply to a directory request: its verb followed by two "0" parameters.
core::KvxCommand emptyList(const char* verb) {
  core::KvxCommand list(verb);
  list.AppendSParam("0");
  list.AppendSParam("0");
  return list;
}
}  // namespace

FakeMessagingSession::FakeMessagingSession(FakeMessagingServer& server) : server_(server) {
  // loginReply reads these when each reply is built, so a test may change them any time before a
  // login.
  loginProperties = {{"fileserveraddr", "127.0.0.1"}, {"fileserverport", "6663"}, {"adsserver", "127.0.0.1"},
                     {"adsport", "6661"},             {"serverflag", "0"},         {"domainname", "korvexim.test"},
                     {"sver", "4.1"},                 {"baseace", "0"},            {"note", "Hello"}};
  server_.onCommand("USR", [this](const core::KvxCommand& c) { onLogin(c); });
  server_.onCommand("CCL", [this](const core::KvxCommand&) { ++heartbeats_; });
  server_.onCommand("SCL", [this](const core::KvxCommand& c) {
    // Keeps the parameters after the first, which is the verb; an SCL with no parameters records
    // an empty list.
    checkAnswers_.emplace_back(c.arrayParam.begin() + (c.arrayParam.empty() ? 0 : 1), c.arrayParam.end());
  });
  server_.onCommand("LSV", [this](const core::KvxCommand&) { server_.sendNow(wireText(emptyList("LSV"))); });
  server_.onCommand("LGV", [this](const core::KvxCommand&) { server_.sendNow(wireText(emptyList("LGV"))); });
  server_.onCommand("CHI", [this](const core::KvxCommand& c) {
    if (divertedAsAsked(c)) return;
    // A CHI without "infos" is recorded as an empty string.
    profileChanges_.push_back(c.GetProp("infos").value_or(""));
    if (onProfileChanged) onProfileChanged(c.GetParam(1).value_or(""), profileChanges_.back());
    core::KvxCommand reply("CHI");
    reply.AppendSParam(c.GetParam(1).value_or(""));
    server_.sendNow(wireText(reply));
  });
  server_.onCommand("PSW", [this](const core::KvxCommand& c) { onPasswordChange(c); });
}

bool FakeMessagingSession::divertedAsAsked(const core::KvxCommand& command) {
  // An ignore request wins over a refusal for the same verb; only the ignore is used up, so the
  // refusal waits for the next such command.
  if (ignoreNext_.erase(command.cmdName) != 0) return true;
  auto refusal = refuseNext_.find(command.cmdName);
  if (refusal == refuseNext_.end()) return false;
  core::KvxCommand err("ERR");
  err.AppendSParam(refusal->second);
  err.SetProp("method", command.cmdName);
  refuseNext_.erase(refusal);
  server_.sendNow(wireText(err));
  return true;
}

void FakeMessagingSession::onPasswordChange(const core::KvxCommand& command) {
  if (divertedAsAsked(command)) return;
  // The delay covers one change only, reset before scheduling; without a schedule the change is
  // taken at once.
  if (passwordChangeDelay_ > 0 && server_.schedule) {
    const double delay = passwordChangeDelay_;
    passwordChangeDelay_ = 0;
    server_.schedule(delay, [this, command] { changePassword(command); });
    return;
  }
  changePassword(command);
}

void FakeMessagingSession::changePassword(const core::KvxCommand& command) {
  // Received: "PSW" account "ATEN", both passwords enciphered as at login.
  const std::string account = command.GetParam(1).value_or("");
  core::Encrypt cipher;
  const std::string oldPassword = cipher.decrypt(command.GetProp("OldPwd").value_or(""), core::kPasswordKeyString);
  const std::string newPassword = cipher.decrypt(command.GetProp("NewPwd").value_or(""), core::kPasswordKeyString);
  // The first account whose name matches decides: a wrong old password ends the search, and it,
  // like an unknown account, gets ERR "400".
  for (auto& known : accounts_) {
    if (!sameAccount(known.account, account)) continue;
    if (known.password != oldPassword) break;
    known.password = newPassword;
    core::KvxCommand reply("PSW");
    reply.AppendSParam(account);
    server_.sendNow(wireText(reply));
    return;
  }
  core::KvxCommand err("ERR");
  err.AppendSParam("400");
  err.SetProp("method", "PSW");
  server_.sendNow(wireText(err));
}

std::string FakeMessagingSession::passwordOf(const std::string& account) const {
  for (const auto& known : accounts_)
    if (sameAccount(known.account, account)) return known.password;
  return {};
}

core::KvxCommand FakeMessagingSession::loginReply(const FakeAccount& account) const {
  core::KvxCommand reply("USR");
  for (const std::string& item : {std::string("0"), account.userId, account.account, account.name, std::string("0"),
                                  std::string("0"), std::string("0"), std::string("0"), std::string("1")})
    reply.AppendSParam(item);
  // Properties are set before the directory's note, so noteOf overrides any "note" in
  // loginProperties.
  for (const auto& [name, value] : loginProperties) reply.SetProp(name, value);
  // One account has one signature: the directory's, where it has the account.
  if (noteOf)
    if (auto note = noteOf(account.account)) reply.SetProp("note", *note);
  return reply;
}

void FakeMessagingSession::onLogin(const core::KvxCommand& command) {
  if (!answerLogins) return;
  // Counted before divertedAsAsked erases the request; a login refused this way counts as a
  // refusal, an ignored one does not.
  if (refuseNext_.count(command.cmdName)) ++refusals_;
  if (divertedAsAsked(command)) return;
  // Received: "USR" "L" "ATEN" account enciphered-password.
  std::string account = command.GetParam(3).value_or("");
  std::string password = core::Encrypt().decrypt(command.GetParam(4).value_or(""), core::kPasswordKeyString);
  for (const auto& known : accounts_) {
    if (sameAccount(known.account, account) && known.password == password) {
      ++logins_;
      // Keeps the account as the client spelled it, not the stored letter case.
      loggedIn_ = account;
      server_.sendNow(wireText(loginReply(known)));
      if (checkAfterLogin) sendConnectionCheck();
      if (onLoggedIn) onLoggedIn(account);
      return;
    }
  }
  // No account matched both name and password.
  ++refusals_;
  core::KvxCommand refusal("ERR");
  refusal.AppendSParam(refusalCode);
  refusal.SetProp("method", "USR");
  server_.sendNow(wireText(refusal));
}

void FakeMessagingSession::sendConnectionCheck() { server_.sendNow(wireText(core::KvxCommand("SCL"))); }

void FakeMessagingSession::kickOff() { server_.sendNow(wireText(core::KvxCommand("OUT"))); }

}  // namespace peer
