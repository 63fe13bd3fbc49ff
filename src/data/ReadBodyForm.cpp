/*
 * Turns the fields a body read produced into one text and back. The text is the kLayout mark, then
 * three numbers each ended by ';', then six texts, then a count of file pieces with the pieces,
 * then a count of mixed pieces with seven texts each. A text is written as "-" when absent, or as
 * its decimal length, ':' and its bytes, so it may hold any byte, ';' included. FormReader
 * consumes the text from the front, and readBodyFromForm gives up at the first read that fails or
 * finds anything left over.
 */
#include "data/ReadBodyForm.h"

#include <charconv>
#include <memory>
#include <variant>

namespace data {

namespace {

// Changes whenever the layout below does: an older row is read again from its body.
constexpr std::string_view kLayout = "rb1;";

// For example, 5 is written as "5;".
void putNumber(std::string& out, std::uint64_t value) {
  out += std::to_string(value);
  out += ';';
}

// For example, "abc" is written as "3:abc", an empty text as "0:", and an absent one as "-".
void putText(std::string& out, const OptionalText& text) {
  if (!text) {
    out += '-';
    return;
  }
  out += std::to_string(text->size());
  out += ':';
  out += *text;
}

// Reads the fields in the order they were put; any mismatch fails the whole form.
class FormReader {
 public:
  explicit FormReader(std::string_view form) : rest_(form) {}

  bool layout() { return take(kLayout); }

  // Needs at least one digit followed by the expected end character, and removes both. For
  // example, "12;x" gives 12 and leaves "x". A value past the range of uint64, text that ends
  // after the digits, or another end character fails without consuming anything.
  std::optional<std::uint64_t> number(char end = ';') {
    std::uint64_t value = 0;
    const auto [next, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    if (error != std::errc() || next == rest_.data() || next == rest_.data() + rest_.size() || *next != end)
      return std::nullopt;
    rest_.remove_prefix(static_cast<std::size_t>(next - rest_.data()) + 1);
    return value;
  }

  // A count of items that each take at least `leastBytes` of what is left.
  std::optional<std::size_t> count(std::size_t leastBytes) {
    const auto n = number();
    // Rejects a count larger than what is left could hold before anything is reserved. For
    // example, with 30 bytes left and leastBytes 3, at most 10 is accepted.
    if (!n || *n > rest_.size() / leastBytes) return std::nullopt;
    return static_cast<std::size_t>(*n);
  }

  bool text(OptionalText& out) {
    // "-" is checked first, and a length never starts with '-', so the two forms cannot be
    // confused.
    if (take("-")) {
      out.reset();
      return true;
    }
    const auto length = number(':');
    // A length running past the end fails instead of being cut short.
    if (!length || *length > rest_.size()) return false;
    out.emplace(rest_.substr(0, static_cast<std::size_t>(*length)));
    rest_.remove_prefix(static_cast<std::size_t>(*length));
    return true;
  }

  bool take(std::string_view mark) {
    if (!rest_.starts_with(mark)) return false;
    rest_.remove_prefix(mark.size());
    return true;
  }

  bool ended() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// The fields of a file piece, by kind: "t" a text run, "a" a file, "f" a folder.
void putFilePiece(std::string& out, const MessageFilePiece& piece) {
  // The first letter tells the reader which alternative follows.
  if (const auto* text = std::get_if<std::string>(&piece)) {
    out += 't';
    putText(out, *text);
  } else if (const auto* attachment = std::get_if<std::shared_ptr<Attachment>>(&piece)) {
    out += 'a';
    const Attachment blank;
    // A null pointer is written as a blank record, so it reads back as an attachment with every
    // field absent, not as null.
    const Attachment& a = *attachment ? **attachment : blank;
    for (const OptionalText* field : {&a.attachmentName, &a.attachmentGuid, &a.attachmentSize, &a.attachmenttype})
      putText(out, *field);
  } else if (const auto* folder = std::get_if<std::shared_ptr<AttachmentFolder>>(&piece)) {
    out += 'f';
    const AttachmentFolder blank;
    const AttachmentFolder& f = *folder ? **folder : blank;
    for (const OptionalText* field : {&f.attachmentFolderName, &f.attachmentFolderSize, &f.attachmentFolderContent})
      putText(out, *field);
  }
}

std::optional<MessageFilePiece> filePiece(FormReader& in) {
  if (in.take("t")) {
    OptionalText text;
    // A text piece must be present, since putFilePiece always writes a present text for it.
    if (!in.text(text) || !text) return std::nullopt;
    return MessageFilePiece(std::move(*text));
  }
  if (in.take("a")) {
    auto a = std::make_shared<Attachment>();
    for (OptionalText* field : {&a->attachmentName, &a->attachmentGuid, &a->attachmentSize, &a->attachmenttype})
      if (!in.text(*field)) return std::nullopt;
    return MessageFilePiece(std::move(a));
  }
  if (in.take("f")) {
    auto f = std::make_shared<AttachmentFolder>();
    for (OptionalText* field : {&f->attachmentFolderName, &f->attachmentFolderSize, &f->attachmentFolderContent})
      if (!in.text(*field)) return std::nullopt;
    return MessageFilePiece(std::move(f));
  }
  // Any other kind letter fails the whole form.
  return std::nullopt;
}

}  // namespace

std::string readBodyForm(const ReadBodyFields& read) {
  std::string out(kLayout);
  putNumber(out, read.msgType);
  putNumber(out, read.status);
  // keptBody is written as 0 or 1, and the reader rejects anything above 1.
  putNumber(out, read.keptBody ? 1 : 0);
  for (const OptionalText* field : {&read.content, &read.attachmentName, &read.attachmentGuid, &read.attachmentSize,
                                    &read.attachmentType, &read.attachmentHost})
    putText(out, *field);
  putNumber(out, read.files.size());
  for (const auto& piece : read.files) putFilePiece(out, piece);
  putNumber(out, read.pieces.size());
  for (const MixModel& p : read.pieces)
    for (const OptionalText* field : {&p.name, &p.size, &p.fshost, &p.fileType, &p.type, &p.fileInfo, &p.textInfo})
      putText(out, *field);
  return out;
}

std::optional<ReadBodyFields> readBodyFromForm(std::string_view form) {
  FormReader in(form);
  ReadBodyFields read;
  if (!in.layout()) return std::nullopt;
  // The three numbers are read in declaration order, which matches the order they were written.
  const auto msgType = in.number(), status = in.number(), keptBody = in.number();
  if (!msgType || !status || !keptBody || *keptBody > 1) return std::nullopt;
  read.msgType = *msgType;
  read.status = *status;
  read.keptBody = *keptBody == 1;
  for (OptionalText* field : {&read.content, &read.attachmentName, &read.attachmentGuid, &read.attachmentSize,
                              &read.attachmentType, &read.attachmentHost})
    if (!in.text(*field)) return std::nullopt;
  const auto files = in.count(3);  // "t0:" at least
  if (!files) return std::nullopt;
  read.files.reserve(*files);
  for (std::size_t i = 0; i < *files; ++i) {
    auto piece = filePiece(in);
    if (!piece) return std::nullopt;
    read.files.push_back(std::move(*piece));
  }
  const auto pieces = in.count(7);  // seven absent fields at least
  if (!pieces) return std::nullopt;
  // The pieces are default-constructed first and then filled in place.
  read.pieces.resize(*pieces);
  for (MixModel& p : read.pieces)
    for (OptionalText* field : {&p.name, &p.size, &p.fshost, &p.fileType, &p.type, &p.fileInfo, &p.textInfo})
      if (!in.text(*field)) return std::nullopt;
  // Any bytes left after the last field fail the form.
  if (!in.ended()) return std::nullopt;
  return read;
}

}  // namespace data
