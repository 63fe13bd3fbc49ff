#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/KvxAttachInfo.h"
#include "platform/Dates.h"

namespace core {

// How "%" is written on a connection. The messaging and file-server
// connections double it; the document server takes it unchanged. Chosen per
// connection, never process-wide, so opening one connection cannot change
// what another one writes.
enum class PercentEscaping { Doubled, Unchanged };

// Protocol text helpers; no state.
class KvxBaseFun {
 public:
  // Escapes "%" (as chosen), space as "%20" and line feed as "%0A"; nothing else.
  static std::string toURLCode(std::string_view text, PercentEscaping percent);
  static std::string toURLCode(const std::string& text, PercentEscaping percent) {
    return toURLCode(std::string_view(text), percent);
  }
  static std::string toURLCode(const char* text, PercentEscaping percent) {
    return toURLCode(std::string_view(text), percent);
  }
  static std::optional<std::string> toURLCode(const std::optional<std::string>& text, PercentEscaping percent);

  // Undoes the escaping: "%%" is "%", "%XY" one UTF-16 unit of value
  // 16*h(X)+h(Y) (X and Y are not checked for being hex digits, as the
  // servers expect). A "%" with fewer than two units after it stays as it is.
  static std::string replaceURLCode(std::string_view text);
  static std::string replaceURLCode(const std::string& text) { return replaceURLCode(std::string_view(text)); }
  static std::string replaceURLCode(const char* text) { return replaceURLCode(std::string_view(text)); }
  static std::optional<std::string> replaceURLCode(const std::optional<std::string>& text);
  // The same, written over `out` (its storage is reused).
  static void replaceURLCodeInto(std::string_view text, std::string& out);

  // The server's "yyyy-MM-dd HH:mm:ss" GMT time, unescaped first.
  static std::optional<platform::UnixTime> parseServerTimeToLocal(const std::optional<std::string>& text);

  // The attachment-information reader: the text cut at "|" into entries and
  // each entry at "/" into name, length (its leading number; 0 when there is
  // none) and modify date (unescaped). Empty entries are skipped. An entry
  // of fewer than three parts keeps what it has: without a length it has 0,
  // without a date none; parts after the third are not read. Nothing for an
  // absent text.
  static std::optional<std::vector<KvxAttachInfo>> parseAttachmentInfo(const std::optional<std::string>& text);

  // True for the presence codes 3, 5, 6 and 7.
  static bool userIsOnline(std::int64_t code);
  // The localized text of "status_<code>".
  static std::string userStatusDesc(std::int64_t code);

  // AES-128 (the key text's UTF-8 cut or zero-filled to 16 bytes), ECB, PKCS#7.
  // Nothing when the cipher fails (a wrong key or damaged input on decryption).
  static std::optional<std::string> AES256EncryptWithKey(std::string_view bytes, std::string_view key);
  static std::optional<std::string> AES256DecryptWithKey(std::string_view bytes, std::string_view key);

  // The integer at the start of a text, as the protocol reads numbers:
  // leading white space, an optional sign, then decimal digits; 0 when there
  // are none. Saturates instead of overflowing.
  static std::int64_t integerValue(std::string_view text);
};

}  // namespace core
