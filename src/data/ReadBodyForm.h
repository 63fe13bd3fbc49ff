#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Message.h"

namespace data {

// The fields the body reader sets, as a read of one body left them.
struct ReadBodyFields {
  std::uint64_t msgType = 0;
  std::uint64_t status = 0;
  bool keptBody = false;  // the read left the body as the text to show (a mixed read does): not kept twice
  OptionalText content, attachmentName, attachmentGuid, attachmentSize, attachmentType, attachmentHost;
  std::vector<MessageFilePiece> files;
  std::vector<MixModel> pieces;
};

// The fields as one text, each field's length in decimal before it, so the
// store can keep what a large body read as beside the body itself: a page
// shown after a restart takes it instead of reading the body again. Of the
// file records only what the reader sets is written.
std::string readBodyForm(const ReadBodyFields& read);
// The fields back from a text `readBodyForm` wrote; none for any other text
// (a damaged row, another layout), and the body is then read again.
std::optional<ReadBodyFields> readBodyFromForm(std::string_view form);

}  // namespace data
