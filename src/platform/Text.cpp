#include "platform/Text.h"

#include <openssl/evp.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

namespace platform {

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot lead.
static int sequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// Checks one sequence at `i`; returns its length, 0 when invalid, -1 when cut off at the end.
static int checkSequence(std::string_view s, std::size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  int len = sequenceLength(c);
  if (len == 0) return 0;
  for (int k = 1; k < len; ++k) {
    if (i + k >= s.size()) return -1;
    auto d = static_cast<unsigned char>(s[i + k]);
    unsigned char lo = 0x80, hi = 0xBF;
    if (k == 1) {
      if (c == 0xE0) lo = 0xA0;
      else if (c == 0xED) hi = 0x9F;
      else if (c == 0xF0) lo = 0x90;
      else if (c == 0xF4) hi = 0x8F;
    }
    if (d < lo || d > hi) return 0;
  }
  return len;
}

// The end of the run of ASCII bytes from `i`, eight at a time: received
// bodies and listings of megabytes are mostly ASCII markup.
static std::size_t asciiRunEnd(std::string_view s, std::size_t i) {
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (w & 0x8080808080808080ULL) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

Utf8Status checkUtf8(std::string_view bytes, std::size_t* validPrefix) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    i = asciiRunEnd(bytes, i);
    if (i == bytes.size()) break;
    int len = checkSequence(bytes, i);
    if (len <= 0) {
      if (validPrefix) *validPrefix = i;
      return len < 0 ? Utf8Status::IncompleteAtEnd : Utf8Status::Invalid;
    }
    i += static_cast<std::size_t>(len);
  }
  if (validPrefix) *validPrefix = i;
  return Utf8Status::Valid;
}

std::string sanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Valid runs are copied whole; each byte that starts no valid sequence
  // becomes one replacement character.
  while (!bytes.empty()) {
    std::size_t valid = 0;
    const Utf8Status status = checkUtf8(bytes, &valid);
    out.append(bytes.substr(0, valid));
    if (status == Utf8Status::Valid) break;
    out += "\xEF\xBF\xBD";
    bytes.remove_prefix(valid + 1);
  }
  return out;
}

// Between GB18030 and UTF-8 a text grows by at most half (a two-byte
// character takes three bytes in UTF-8, a three-byte one four in GB18030),
// so twice its size always holds it; a larger buffer only costs its zeroing,
// which for a listing of megabytes is most of the conversion.
static std::string convert(const char* to, const char* from, std::string_view text) {
  if (text.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  std::string out(text.size() * 2 + 8, '\0');
  int32_t n = ucnv_convert(to, from, out.data(), static_cast<int32_t>(out.size()), text.data(),
                           static_cast<int32_t>(text.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    out.assign(static_cast<std::size_t>(n) + 1, '\0');
    n = ucnv_convert(to, from, out.data(), static_cast<int32_t>(out.size()), text.data(),
                     static_cast<int32_t>(text.size()), &status);
  }
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string utf8ToGb18030(std::string_view utf8) { return convert("GB18030", "UTF-8", sanitizeUtf8(utf8)); }
namespace {

bool inRange(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// The length of the well-formed multi-byte GB18030 character at `i` (two
// bytes, or four with digits second and fourth), 0 when there is none.
std::size_t gbCharacterLength(std::string_view gb, std::size_t i) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(gb[k]); };
  if (!inRange(at(i), 0x81, 0xFE) || i + 1 >= gb.size()) return 0;
  if (inRange(at(i + 1), 0x40, 0x7E) || inRange(at(i + 1), 0x80, 0xFE)) return 2;
  if (!inRange(at(i + 1), 0x30, 0x39) || i + 3 >= gb.size()) return 0;
  return inRange(at(i + 2), 0x81, 0xFE) && inRange(at(i + 3), 0x30, 0x39) ? 4 : 0;
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

constexpr std::size_t kKeptUnits = 64 * 1024;

// Appends the UTF-8 of well-formed multi-byte characters; false when ICU fails.
bool appendGbRun(std::string_view run, std::string& out) {
  thread_local std::unique_ptr<UConverter, ConverterCloser> gb;
  thread_local std::u16string utf16;
  UErrorCode status = U_ZERO_ERROR;
  if (!gb) gb.reset(ucnv_open("GB18030", &status));
  if (U_FAILURE(status) || !gb) return false;
  // A character of two or four bytes is one or two UTF-16 units, each at most three bytes of UTF-8.
  utf16.resize(run.size());
  const int32_t units = ucnv_toUChars(gb.get(), utf16.data(), static_cast<int32_t>(utf16.size()), run.data(),
                                      static_cast<int32_t>(run.size()), &status);
  // A long run's buffer is not kept for the thread's life.
  struct Shrink {
    ~Shrink() {
      if (utf16.capacity() > kKeptUnits) std::u16string().swap(utf16);
    }
  } shrink;
  if (U_FAILURE(status)) return false;
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(units) * 3);
  int32_t written = 0;
  u_strToUTF8(out.data() + start, static_cast<int32_t>(out.size() - start), &written, utf16.data(), units, &status);
  if (U_FAILURE(status)) return false;
  out.resize(start + static_cast<std::size_t>(written));
  return true;
}

}  // namespace

// Listings of thousands of entries are mostly ASCII, which reads the same in
// both: it is copied as it is, and only the runs of multi-byte characters go
// through ICU. A run ends before an ASCII byte, where the decoder is between
// characters, so the result is the one ICU gives for the whole text; a text
// with a malformed sequence (whose substitutes could reach past a run) is
// converted whole.
std::string gb18030ToUtf8(std::string_view gb) {
  std::string out;
  out.reserve(gb.size() + gb.size() / 2);
  std::size_t i = 0;
  while (i < gb.size()) {
    const std::size_t asciiEnd = asciiRunEnd(gb, i);
    out.append(gb.substr(i, asciiEnd - i));
    i = asciiEnd;
    if (i == gb.size()) break;
    std::size_t runEnd = i;
    while (runEnd < gb.size() && static_cast<unsigned char>(gb[runEnd]) >= 0x80) {
      const std::size_t length = gbCharacterLength(gb, runEnd);
      if (length == 0) return convert("UTF-8", "GB18030", gb);
      runEnd += length;
    }
    if (!appendGbRun(gb.substr(i, runEnd - i), out)) return convert("UTF-8", "GB18030", gb);
    i = runEnd;
  }
  return out;
}

std::size_t gb18030CompletePrefix(std::string_view gb) {
  std::size_t i = 0;
  while (i < gb.size()) {
    auto c = static_cast<unsigned char>(gb[i]);
    if (c < 0x80 || c == 0x80 || c == 0xFF) {
      ++i;  // single byte (0x80 and 0xFF are invalid singles; ICU substitutes)
      continue;
    }
    if (i + 1 >= gb.size()) return i;
    auto d = static_cast<unsigned char>(gb[i + 1]);
    if (d >= 0x30 && d <= 0x39) {  // four-byte form
      if (i + 3 >= gb.size()) return i;
      i += 4;
    } else {
      i += 2;
    }
  }
  return i;
}

std::string base64Encode(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  // Strict: the standard alphabet, whitespace ignored, "=" only as the last
  // one or two characters of a whole number of quads.
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t quad = 0;
  int filled = 0, padding = 0;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (std::isspace(c)) continue;
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=' && filled >= 2) v = -1;
    else return std::nullopt;
    if (v < 0) {
      ++padding;
      v = 0;
    } else if (padding > 0) {
      return std::nullopt;  // data after padding
    }
    quad = (quad << 6) | static_cast<std::uint32_t>(v);
    if (++filled == 4) {
      out += static_cast<char>(quad >> 16);
      if (padding < 2) out += static_cast<char>((quad >> 8) & 0xFF);
      if (padding < 1) out += static_cast<char>(quad & 0xFF);
      quad = 0;
      filled = 0;
      if (padding > 0) padding = 3;  // nothing may follow a padded quad
    }
  }
  if (filled != 0) return std::nullopt;
  return out;
}

std::string md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < len; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string newUuidText() {
  thread_local std::mt19937_64 rng{std::random_device{}() ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32)};
  unsigned char b[16];
  for (int i = 0; i < 16; i += 8) {
    std::uint64_t v = rng();
    for (int k = 0; k < 8; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
  }
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : b) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

std::string toLowerAscii(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string toUpperAscii(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string trimWhitespace(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return std::string(text.substr(b, e - b));
}

}  // namespace platform
