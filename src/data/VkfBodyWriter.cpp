/*
 * Builds outgoing message bodies as XML strings, each made of a head with a font element, then
 * pieces, then the fixed tail. Text bodies use plainForm or mentionForm, and attachments use
 * fileForm, whose head differs only in its flags attribute. mentionForm first splits the raw text
 * into text stretches and member indices, and escapes them only when writing.
 */
#include "data/VkfBodyWriter.h"

#include <variant>

namespace data {

namespace {

constexpr std::string_view kTextHead = R"(<VKF><Font name="宋体" size="13" clr="0" flags="0" />)";
constexpr std::string_view kFileHead = R"(<VKF><Font name="宋体" size="13" clr="0" flags="1" />)";
constexpr std::string_view kTail = "</VKF>";

// A stretch of the message text, or a mention of the member at that index.
using Piece = std::variant<std::string, std::size_t>;

std::string textPiece(std::string_view raw) { return "<Text>" + VkfBodyWriter::escapeText(raw) + "</Text>"; }

}  // namespace

// Null users are skipped, so member indices no longer line up with `users` when any are null.
std::vector<VkfBodyWriter::Member> VkfBodyWriter::members(const std::vector<std::shared_ptr<QZUser>>& users) {
  std::vector<Member> out;
  out.reserve(users.size());
  for (const auto& u : users)
    if (u) out.push_back(Member{u->userAccount, u->userName});
  return out;
}

std::string VkfBodyWriter::escapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The escape works byte by byte: bytes of multi-byte UTF-8 characters never equal these ASCII
  // characters, so they pass through unchanged.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string VkfBodyWriter::plainForm(std::string_view text) {
  return std::string(kTextHead) + textPiece(text) + std::string(kTail);
}

std::string VkfBodyWriter::mentionForm(std::string_view text, const std::vector<Member>& groupMembers) {
  // Matching runs on the raw text; each piece is escaped when written. A
  // member without a name is skipped: "@" alone would claim every "@".
  std::vector<Piece> pieces{std::string(text)};
  bool matched = false;
  for (std::size_t m = 0; m < groupMembers.size(); ++m) {
    const auto& name = groupMembers[m].userName;
    if (!name || name->empty()) continue;
    const std::string needle = "@" + *name;
    std::vector<Piece> next;
    for (auto& piece : pieces) {
      auto* stretch = std::get_if<std::string>(&piece);
      if (!stretch) {
        next.push_back(std::move(piece));
        continue;
      }
      std::size_t from = 0;
      // Each search resumes past the last hit, so matches never overlap. For "hi @Ann and @Ann"
      // with member 0 named Ann, the result is "hi ", 0, " and ", 0.
      for (std::size_t hit = stretch->find(needle); hit != std::string::npos; hit = stretch->find(needle, from)) {
        if (hit > from) next.emplace_back(stretch->substr(from, hit - from));
        next.emplace_back(m);
        matched = true;
        from = hit + needle.size();
      }
      // Only a non-empty remainder is kept, so a stretch that matches whole leaves no empty text
      // pieces.
      if (from < stretch->size()) next.emplace_back(stretch->substr(from));
    }
    pieces = std::move(next);
  }
  // Without any mention, the original text is written in the plain form.
  if (!matched) return plainForm(text);

  std::string out(kTextHead);
  for (const auto& piece : pieces) {
    if (const auto* stretch = std::get_if<std::string>(&piece)) {
      out += textPiece(*stretch);
    } else {
      // A member's name is always non-empty here, because empty names were skipped before
      // matching.
      const Member& member = groupMembers[std::get<std::size_t>(piece)];
      // A member without an account is written with nothing before the ";".
      out += "<at>" + escapeText(member.userAccount.value_or("")) + ";" + escapeText(*member.userName) + "</at>";
    }
  }
  out += kTail;
  return out;
}

std::string VkfBodyWriter::fileForm(std::string_view name, std::string_view size, std::uint64_t fileType,
                                    std::string_view fileID) {
  // The name is escaped once and written twice: as the attribute and before the file ID.
  const std::string n = escapeText(name);
  // The run of 21 blanks before "fshost" is part of the form other clients write.
  return std::string(kFileHead) + "<File name=\"" + n + "\" size=\"" + escapeText(size) +
         "\"                     fshost=\"FileServer_Default\" filetype=\"" + std::to_string(fileType) +
         "\" type=\"1\">" + n + ";" + escapeText(fileID) + "</File>" + std::string(kTail);
}

}  // namespace data
