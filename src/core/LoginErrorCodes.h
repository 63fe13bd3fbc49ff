#pragma once
#include <cstdint>
#include <string>

namespace core {

// Codes given to `ConnectionDelegate::connectionManagerFailedWithError`. The
// server's own codes arrive in "ERR" replies (positive); the negative ones are
// failures found by the client itself.
enum LoginErrorCode : std::int32_t {
  LoginErrorCodeConnectFailed = 0,  // the connect request was refused at once
  LoginErrorCodeWrongCredentials = 401,  // unknown account or wrong password
  LoginErrorCodeRetryConnect = 929,      // the server is busy
  LoginErrorCodeUnreadableReply = -1,     // a "USR" reply with fewer items than the protocol has
  LoginErrorCodeUnusableAccount = -2,     // the account cannot name its folder
  LoginErrorCodeAccountFolder = -3,       // the account folders could not be made
  LoginErrorCodeAccountDatabase = -4,     // the account database could not be opened
  LoginErrorCodeUnusablePassword = -5,    // the password cannot be enciphered (100 bytes or more)
};

// The string-table key that tells the user about a failed login: the decimal
// code for the server's codes, the client's own text for the negative ones.
std::string loginErrorTextKey(std::int32_t code);

// What the person reads about a refused login: the table's own sentence for
// the code when it has one, else the table's sentence that names the
// server's code in brackets ("The login failed (error 500)."), never the
// bare code (a table without that sentence shows the key).
std::string loginErrorText(std::int32_t code);

// Whether the code says the account or password is wrong, so they are not
// to be sent again as they are.
bool loginErrorRejectsCredentials(std::int32_t code);

}  // namespace core
