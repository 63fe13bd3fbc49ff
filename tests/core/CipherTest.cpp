/*
 * Tests the password, message and digest ciphers, first against a table of known vectors and then
 * by round-trip and boundary properties. For the password cipher they check that the two password
 * classes agree, that the block routine is its own inverse, the output length and two-digit length
 * suffix, the 99-byte input limit, short-key repetition and how malformed text is handled. For the
 * message encryption they check the fixed key texts, that RC4 keeps lengths, and that bad input
 * decodes to empty text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "core/Encrypt.h"
#include "core/Md5.h"
#include "core/MessageEncryption.h"
#include "core/PasswordBlockCipher.h"
#include "core/VKEncrypt.h"
#include "platform/Text.h"
#include "support/TempDir.h"

using namespace core;

namespace {

constexpr const char* kPasswordKey = "5K3r8w2Q11m19p";

// Reads each pair of hex digits as one byte, for example "3f41" becomes the two bytes 0x3f and
// 0x41. A trailing odd digit is ignored, and stoi throws on a non-hex pair.
std::string hexToBytes(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Writes the high nibble, then the low nibble, in lowercase. A byte 0xab becomes "ab", so the
// output is always twice the input length.
std::string bytesToHex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

}  // namespace

TEST(CipherVectors, EveryVectorMatches) {
  auto rows = testsupport::readTable("ciphers.tsv");
  // Guards against an empty or cut-short table, which would otherwise pass with no checks at all.
  ASSERT_GT(rows.size(), 20u);
  for (const auto& r : rows) {
    const std::string& kind = r.at(0);
    SCOPED_TRACE(kind + " " + r.at(1));
    if (kind == "password_encrypt") {
      // value_or turns a refused encryption into a visible mismatch instead of dereferencing an
      // empty result. Both password classes must produce the same vector.
      EXPECT_EQ(Encrypt().encrypt(r.at(1), kPasswordKey).value_or("<none>"), r.at(2));
      EXPECT_EQ(VKEncrypt().encrypt(r.at(1), kPasswordKey).value_or("<none>"), r.at(2));
      EXPECT_EQ(Encrypt().decrypt(r.at(2), kPasswordKey), r.at(1));
    } else if (kind == "subject_encode") {
      EXPECT_EQ(MessageEncryption::EncodeSubject(r.at(1)), r.at(2));
      EXPECT_EQ(MessageEncryption::DecodeSubject(r.at(2)), r.at(1));
    } else if (kind == "enmap_of_content_key") {
      EXPECT_EQ(MessageEncryption::GetConKey(), r.at(1));
      EXPECT_EQ(MessageEncryption::GetEnmap(), r.at(2));
      EXPECT_EQ(MessageEncryption::DecodeEnmap(r.at(2)), r.at(1));
    } else if (kind == "content_encode_hex") {
      EXPECT_EQ(bytesToHex(MessageEncryption::EncodeContent(r.at(1))), r.at(2));
      // The hex column is turned back into raw bytes before decoding with the content key.
      EXPECT_EQ(MessageEncryption::DecodeContent(hexToBytes(r.at(2)), MessageEncryption::GetConKey()), r.at(1));
    } else if (kind == "rc4_hex") {
      EXPECT_EQ(bytesToHex(MessageEncryption::RC4Decode(hexToBytes(r.at(2)), r.at(1))), r.at(3));
    } else if (kind == "jm_hex") {
      EXPECT_EQ(bytesToHex(MessageEncryption::JMContentEncryption(hexToBytes(r.at(2)), r.at(1))), r.at(3));
    } else if (kind == "md5") {
      EXPECT_EQ(MD5(r.at(1)), r.at(2));
    } else {
      // Any kind the loop does not know fails the test, so a new kind in the table cannot be
      // skipped silently.
      ADD_FAILURE() << "unknown kind " << kind;
    }
  }
}

TEST(MessageEncryption, KeyStringsAreTheFixedTexts) {
  // The three keys are pinned to exact literals, so a vector table built with them stays valid.
  EXPECT_EQ(MessageEncryption::GetSubKey(), "RZNV%LoopBin");
  EXPECT_EQ(MessageEncryption::GetConKey(), "RZNV%QsLow");
  EXPECT_EQ(MessageEncryption::GetConKeyKey(), "RZNV%QsLowGardenia");
}

TEST(MessageEncryption, Rc4RoundTripsAndKeepsLength) {
  std::mt19937 rng(7);
  // The lengths include empty input and straddle 256 on both sides. The fixed seed makes the
  // random data repeatable.
  for (std::size_t n : {0u, 1u, 255u, 256u, 257u, 1000u, 40000u}) {
    std::string data(n, '\0');
    for (auto& c : data) c = static_cast<char>(rng());
    std::string enc = MessageEncryption::RC4Encode(data, "RZNV%LoopBin");
    EXPECT_EQ(enc.size(), n);
    EXPECT_EQ(MessageEncryption::RC4Decode(enc, "RZNV%LoopBin"), data);
  }
}

TEST(MessageEncryption, BadBase64OrBadUtf8DecodesToEmptyText) {
  EXPECT_EQ(MessageEncryption::DecodeSubject("***not base64***"), "");
  EXPECT_EQ(MessageEncryption::DecodeEnmap("%%%"), "");
  // Bytes that decipher to something that is not UTF-8.
  std::string bad = MessageEncryption::RC4Encode(std::string("\xff\xfe\xfd", 3), MessageEncryption::GetSubKey());
  // Base64 of real ciphertext gets past the base64 step, so only the UTF-8 check after deciphering
  // can make the result empty.
  EXPECT_EQ(MessageEncryption::DecodeSubject(platform::base64Encode(bad)), "");
}

TEST(MessageEncryption, ContentCipherIsItsOwnInverseAndEmptyKeyLeavesBytes) {
  std::string body = "你好 world \x01\x02";
  EXPECT_EQ(MessageEncryption::DecodeContent(MessageEncryption::EncodeContent(body), MessageEncryption::GetConKey()), body);
  // With an empty key the content routine returns its input byte for byte.
  EXPECT_EQ(MessageEncryption::JMContentEncryption(body, ""), body);
}

TEST(PasswordCipher, BlockRoutineTwiceIsIdentity) {
  PasswordBlockCipher enc(PasswordBlockCipher::Flavor::Encrypt);
  PasswordBlockCipher vk(PasswordBlockCipher::Flavor::VKEncrypt);
  std::mt19937 rng(11);
  static const char16_t* hex = u"0123456789abcdef";
  for (int round = 0; round < 200; ++round) {
    std::u16string digits;
    std::size_t blocks = rng() % 6;
    // blocks is 0 to 5, so the hex text is 0 to 40 digits long and always a whole number of
    // 8-digit blocks.
    for (std::size_t i = 0; i < blocks * 8; ++i) digits += hex[rng() % 16];
    // The keys are a short key that gets repeated, the fixed password key, and one longer than
    // eight characters.
    for (const char16_t* key : {u"5K3r8w2Q11m19p", u"ab", u"longer key text!"}) {
      auto once = enc.blocks(digits, key);
      ASSERT_TRUE(once);
      // Applying the block routine a second time with the same key restores the digits. The VK
      // flavour must agree with the Encrypt flavour on every input.
      EXPECT_EQ(*enc.blocks(*once, key), digits);
      EXPECT_EQ(*vk.blocks(digits, key), *once);
    }
  }
}

TEST(PasswordCipher, RoundTripsEveryLengthUpTo99AsciiAndChinese) {
  Encrypt e;
  for (std::size_t n = 0; n <= 99; ++n) {
    std::string ascii;
    // The characters step by 7 through the 90 printable characters from '!' to 'z', so every
    // length uses varied text.
    for (std::size_t i = 0; i < n; ++i) ascii += static_cast<char>('!' + (i * 7) % 90);
    auto enc = e.encrypt(ascii, kPasswordKey);
    ASSERT_TRUE(enc) << n;
    EXPECT_EQ(e.decrypt(*enc, kPasswordKey), ascii) << n;
    EXPECT_EQ(VKEncrypt().encrypt(ascii, kPasswordKey), enc);
    if (n > 0) {
      // The output is 8 hex digits per 4 input bytes, rounded up, plus a 2-digit suffix. For n = 5
      // that is (8 / 4) * 8 + 2 = 18 characters ending in "05".
      EXPECT_EQ(enc->size(), ((n + 3) / 4) * 8 + 2);
      char suffix[4];
      std::snprintf(suffix, sizeof suffix, "%02zu", n);
      EXPECT_EQ(enc->substr(enc->size() - 2), suffix);
    }
  }
  // Chinese characters are 3 bytes each: 0..33 characters stay within 99 bytes.
  for (std::size_t chars = 0; chars <= 33; ++chars) {
    std::string cn;
    for (std::size_t i = 0; i < chars; ++i) cn += (i % 2) ? "码" : "密";
    auto enc = e.encrypt(cn, kPasswordKey);
    ASSERT_TRUE(enc) << chars;
    EXPECT_EQ(e.decrypt(*enc, kPasswordKey), cn) << chars;
  }
}

TEST(PasswordCipher, TextsOf100BytesOrMoreAreRefused) {
  EXPECT_TRUE(Encrypt().encrypt(std::string(99, 'a'), kPasswordKey));
  // 99 bytes is the largest input accepted, and 100 is refused. An empty key is refused as well.
  EXPECT_FALSE(Encrypt().encrypt(std::string(100, 'a'), kPasswordKey));
  EXPECT_FALSE(VKEncrypt().encrypt(std::string(250, 'a'), kPasswordKey));
  EXPECT_FALSE(Encrypt().encrypt("abc", ""));
}

TEST(PasswordCipher, ShortKeyIsRepeatedToEightCharacters) {
  PasswordBlockCipher c(PasswordBlockCipher::Flavor::Encrypt);
  auto keys = c.subkeys(u"ab");  // "abababab" -> 6162616261626162 -> rotated 1626162616261626
  ASSERT_TRUE(keys);
  EXPECT_EQ((*keys)[0], u"1626");
  EXPECT_EQ((*keys)[1], u"1626");
  EXPECT_EQ((*keys)[3], u"1626");
  auto fixed = c.subkeys(u"5K3r8w2Q11m19p");
  EXPECT_EQ((*fixed)[0], u"54b3");
  EXPECT_EQ((*fixed)[1], u"3723");
  EXPECT_EQ((*fixed)[2], u"8773");
  EXPECT_EQ((*fixed)[3], u"2513");
}

TEST(PasswordCipher, DecryptOfMalformedTextGivesEmptyText) {
  Encrypt e;
  EXPECT_EQ(e.decrypt("", kPasswordKey), "");
  // The cases are a one-character text, a length suffix larger than the blocks hold, and non-hex
  // digits. Each decrypts to empty text rather than failing.
  EXPECT_EQ(e.decrypt("7", kPasswordKey), "");
  EXPECT_EQ(e.decrypt("046750e999", kPasswordKey), "");  // announces more bytes than it holds
  EXPECT_EQ(e.decrypt("zz!!??ww05", kPasswordKey), "");
}

TEST(Md5File, DigestAndMissingFile) {
  testsupport::TempDir dir;
  auto path = dir.path() / "f.bin";
  std::string data(5000, 'x');
  std::ofstream(path, std::ios::binary) << data;
  // fileMD5 must match the in-memory digest over 5000 bytes, and it gives an empty result for a
  // file that does not exist.
  EXPECT_EQ(fileMD5(path), MD5(data));
  EXPECT_FALSE(fileMD5(dir.path() / "missing"));
}
