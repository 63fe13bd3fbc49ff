#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/KvxCommand.h"
#include "peer/FakeMessagingServer.h"

namespace peer {

// One account the fake server knows.
struct FakeAccount {
  std::string account;     // as the client sends it (before any "@"); letter case aside
  std::string password;    // in the clear; the client's enciphered form is read back
  std::string userId = "1001";
  std::string name = "Demo User";
};

// The server side of a messaging session on a FakeMessagingServer: checks
// logins against its accounts and answers "USR" with a full login reply (or
// "ERR" with `refusalCode` and method "USR"), counts heartbeats, records the
// client's answers to "SCL", answers the directory requests with empty lists
// and can kick the client off ("OUT") or check it ("SCL").
class FakeMessagingSession {
 public:
  explicit FakeMessagingSession(FakeMessagingServer& server);

  void addAccount(FakeAccount account) { accounts_.push_back(std::move(account)); }

  // When false, logins get no answer at all (a silent server).
  bool answerLogins = true;
  // When true, "SCL" follows every accepted login at once.
  bool checkAfterLogin = false;
  // Code of the "ERR" that refuses an unknown account or a wrong password.
  std::string refusalCode = "401";
  // Named properties of the login reply (the server's addresses and flags).
  std::map<std::string, std::string> loginProperties;
  // Told of each accepted login, after its reply went out, with the account as the client sent it.
  std::function<void(const std::string& account)> onLoggedIn;
  // The account's signature from the server's directory, when it lists the
  // account; the login reply's "note" is that rather than the default.
  std::function<std::optional<std::string>(const std::string& account)> noteOf;
  // Told of each profile change taken ("CHI"), before its reply goes out:
  // the account it names and its "infos".
  std::function<void(const std::string& account, const std::string& infos)> onProfileChanged;

  // The login reply for an account, as this server writes it.
  core::KvxCommand loginReply(const FakeAccount& account) const;
  void sendConnectionCheck();  // "SCL"
  void kickOff();              // "OUT"

  // The next command of `verb` is answered with "ERR" `code` naming the verb.
  void refuseNext(const std::string& verb, const std::string& code) { refuseNext_[verb] = code; }
  // The next command of `verb` gets no answer at all.
  void ignoreNext(const std::string& verb) { ignoreNext_[verb] = true; }
  // The next password change ("PSW") is taken and answered that many seconds
  // after it arrived (a slow server; through the server's `schedule`).
  void delayNextPasswordChange(double seconds) { passwordChangeDelay_ = seconds; }
  // The "infos" of every "CHI" taken, oldest first.
  const std::vector<std::string>& profileChanges() const { return profileChanges_; }
  // The password an account logs in with now.
  std::string passwordOf(const std::string& account) const;

  int logins() const { return logins_; }
  int refusals() const { return refusals_; }
  int heartbeats() const { return heartbeats_; }
  // Parameters of each "SCL" the client sent.
  const std::vector<std::vector<std::string>>& checkAnswers() const { return checkAnswers_; }
  const std::string& loggedInAccount() const { return loggedIn_; }

 private:
  void onLogin(const core::KvxCommand& command);
  void onPasswordChange(const core::KvxCommand& command);
  void changePassword(const core::KvxCommand& command);
  // Whether the command was refused or ignored as asked (and that request used up).
  bool divertedAsAsked(const core::KvxCommand& command);

  FakeMessagingServer& server_;
  double passwordChangeDelay_ = 0;
  std::vector<FakeAccount> accounts_;
  int logins_ = 0;
  int refusals_ = 0;
  int heartbeats_ = 0;
  std::vector<std::vector<std::string>> checkAnswers_;
  std::string loggedIn_;
  std::map<std::string, std::string> refuseNext_;
  std::map<std::string, bool> ignoreNext_;
  std::vector<std::string> profileChanges_;
};

}  // namespace peer
