#pragma once

namespace core {

// The fixed key string of the password cipher: the login ("USR") and the
// password change ("PSW") encipher with it, and the server deciphers with it.
inline constexpr char kPasswordKeyString[] = "5K3r8w2Q11m19p";

}  // namespace core
