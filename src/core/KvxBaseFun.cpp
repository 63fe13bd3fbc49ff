/*
 * Stateless protocol helpers: escaping and unescaping of parameter and property text, reading
 * server times, attachment lists and integers, presence codes, and an AES-128-ECB wrapper over
 * OpenSSL's EVP interface. Unescaping works byte by byte and switches to a whole-text pass over
 * UTF-16 units as soon as an escape is followed by non-ASCII bytes. parseAttachmentInfo cuts the
 * text itself and leaves unescaping the date to KvxAttachInfo::initAttachWith.
 */
#include "core/KvxBaseFun.h"

#include <openssl/evp.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/Utf16.h"
#include "platform/LocalizedStrings.h"

namespace core {

namespace {

// The digit value the servers' unescaper uses, applied to any unit.
inline std::int32_t halfValue(std::uint32_t c) {
  // Digits 48 to 57 give 0 to 9; at 65 and above the 0x20 bit is cleared, so 'a' and 'A' both give
  // 10. Other units give values outside 0 to 15, some negative, and are used as they come.
  return c < 65 ? static_cast<std::int32_t>(c) - 48 : static_cast<std::int32_t>(c & 0xDF) - 55;
}

inline std::uint32_t escapedUnit(std::uint32_t x, std::uint32_t y) {
  // For "%4A": 16 * 4 + 10 = 74. The mask keeps the result within one UTF-16 unit, so a negative
  // sum wraps to a high unit value.
  return static_cast<std::uint32_t>(16 * halfValue(x) + halfValue(y)) & 0xFFFF;
}

std::string unescapeUtf16(std::string_view text) {
  std::u16string in = utf8ToUtf16(text);
  std::u16string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    if (in[i] != u'%') {
      out += in[i++];
    } else if (i + 1 < in.size() && in[i + 1] == u'%') {
      out += u'%';
      i += 2;
    } else if (i + 2 < in.size()) {
      out += static_cast<char16_t>(escapedUnit(in[i + 1], in[i + 2]));
      i += 3;
    } else {
      out += in[i++];
    }
  }
  return utf16ToUtf8(out);
}

}  // namespace

std::string KvxBaseFun::toURLCode(std::string_view text, PercentEscaping percent) {
  const bool doubled = percent == PercentEscaping::Doubled;
  // The first pass sizes the output: a space or line feed grows from one byte to three, a doubled
  // "%" from one to two.
  std::size_t extra = 0;
  for (char c : text) {
    if (c == ' ' || c == '\n') extra += 2;
    else if (c == '%' && doubled) extra += 1;
  }
  if (extra == 0) return std::string(text);
  std::string out;
  out.reserve(text.size() + extra);
  // For "a b%" with Doubled: extra is 3 and the result is "a%20b%%", seven bytes.
  for (char c : text) {
    if (c == ' ') out += "%20";
    else if (c == '\n') out += "%0A";
    else if (c == '%' && doubled) out += "%%";
    else out += c;
  }
  return out;
}

std::optional<std::string> KvxBaseFun::toURLCode(const std::optional<std::string>& text, PercentEscaping percent) {
  if (!text) return std::nullopt;
  return toURLCode(*text, percent);
}

std::string KvxBaseFun::replaceURLCode(std::string_view text) {
  std::string out;
  replaceURLCodeInto(text, out);
  return out;
}

void KvxBaseFun::replaceURLCodeInto(std::string_view text, std::string& out) {
  std::size_t first = text.find('%');
  if (first == std::string_view::npos) {
    out.assign(text.data(), text.size());
    return;
  }
  out.assign(text.data(), first);
  const std::size_t n = text.size();
  for (std::size_t i = first; i < n;) {
    char c = text[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < n && text[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    // Byte-wise reading is exact while the two units after "%" are ASCII;
    // otherwise the text is read as UTF-16 units, as the servers do.
    auto x = static_cast<unsigned char>(i + 1 < n ? text[i + 1] : 0);
    auto y = static_cast<unsigned char>(i + 2 < n ? text[i + 2] : 0);
    // One non-ASCII byte after an escape sends the whole text through unescapeUtf16 from its
    // start, replacing what was appended so far. Bytes past the end read as 0, so a trailing "%"
    // does not take this way.
    if (x >= 0x80 || y >= 0x80) {
      out = unescapeUtf16(text);
      return;
    }
    // At most one byte follows the "%": the rest, "%" or "%X", is appended as it is and reading
    // ends.
    if (i + 2 >= n) {
      out.append(text.substr(i));
      break;
    }
    // "%41" gives unit 65, appended as "A"; the unit is written as UTF-8, so a value above 127
    // becomes a multi-byte character, not one raw byte.
    appendUtf8(out, escapedUnit(x, y));
    i += 3;
  }
}

std::optional<std::string> KvxBaseFun::replaceURLCode(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return replaceURLCode(*text);
}

std::optional<platform::UnixTime> KvxBaseFun::parseServerTimeToLocal(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // The time arrives escaped, for example with its space as "%20", so it is unescaped before
  // parseGmt reads it with kDateTimePattern.
  return platform::parseGmt(replaceURLCode(*text), platform::kDateTimePattern);
}

bool KvxBaseFun::userIsOnline(std::int64_t code) { return code == 3 || code == 5 || code == 6 || code == 7; }

std::string KvxBaseFun::userStatusDesc(std::int64_t code) {
  return platform::localized("status_" + std::to_string(code));
}

namespace {

std::optional<std::string> aes128Ecb(std::string_view bytes, std::string_view keyText, bool encrypt) {
  unsigned char key[16] = {};
  // A key text shorter than 16 bytes is zero-filled, a longer one cut: a 5-byte key becomes those
  // 5 bytes and 11 zero bytes.
  std::memcpy(key, keyText.data(), keyText.size() < 16 ? keyText.size() : 16);
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  // ECB takes no IV; the last argument picks encryption or decryption, and OpenSSL's default
  // PKCS#7 padding stays on.
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) != 1)
    return std::nullopt;
  if (bytes.size() > static_cast<std::size_t>(INT_MAX) - 32) return std::nullopt;
  std::string out(bytes.size() + 32, '\0');
  int len = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(bytes.data()),
                       static_cast<int>(bytes.size())) != 1)
    return std::nullopt;
  if (EVP_CipherFinal_ex(ctx.get(), o + len, &tail) != 1) return std::nullopt;
  // Cut to what the cipher wrote: 20 bytes encrypt to 32, two blocks with 12 padding bytes.
  out.resize(static_cast<std::size_t>(len + tail));
  return out;
}

}  // namespace

std::optional<std::string> KvxBaseFun::AES256EncryptWithKey(std::string_view bytes, std::string_view key) {
  return aes128Ecb(bytes, key, true);
}

std::optional<std::string> KvxBaseFun::AES256DecryptWithKey(std::string_view bytes, std::string_view key) {
  return aes128Ecb(bytes, key, false);
}

std::optional<std::vector<KvxAttachInfo>> KvxBaseFun::parseAttachmentInfo(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::vector<KvxAttachInfo> list;
  std::string_view rest = *text;
  while (!rest.empty()) {
    std::size_t bar = rest.find('|');
    std::string_view entry = rest.substr(0, bar);
    // Without a further "|" this is the last entry and rest becomes empty, ending the loop.
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    if (entry.empty()) continue;
    std::size_t slash = entry.find('/');
    std::string name(entry.substr(0, slash));
    double length = 0;
    std::optional<std::string> modifyDate;
    if (slash != std::string_view::npos) {
      std::string_view tail = entry.substr(slash + 1);
      std::size_t dateSlash = tail.find('/');
      // The length part runs to the next "/"; from_chars accepts neither leading spaces nor "+",
      // so they are stripped next.
      std::string_view number = tail.substr(0, dateSlash);
      while (!number.empty() && (number.front() == ' ' || number.front() == '+')) number.remove_prefix(1);
      double parsed = 0;
      // from_chars reads the leading number and ignores what follows it: "12.5kb" gives 12.5.
      auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
      if (error == std::errc() && std::isfinite(parsed)) length = parsed;
      // The third part is the date; anything after a further "/" is not read.
      if (dateSlash != std::string_view::npos) {
        std::string_view date = tail.substr(dateSlash + 1);
        // For "a.txt/1024/d/x" the date is "d".
        modifyDate = std::string(date.substr(0, date.find('/')));
      }
    }
    list.push_back(KvxAttachInfo::initAttachWith(std::move(name), length, modifyDate));
  }
  return list;
}

std::int64_t KvxBaseFun::integerValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int d = text[i] - '0';
    // Checked before multiplying: value * 10 + d would pass INT64_MAX, so the result saturates,
    // "-" giving INT64_MIN; "-9223372036854775808" also lands here and gives INT64_MIN.
    if (value > (INT64_MAX - d) / 10) return negative ? INT64_MIN : INT64_MAX;
    value = value * 10 + d;
  }
  return negative ? -value : value;
}

}  // namespace core
