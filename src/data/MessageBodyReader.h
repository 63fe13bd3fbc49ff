#pragma once
#include <cstddef>

#include "data/Message.h"

namespace data {

// Turns a received body (`content` of the type `contextType`) into what the
// rest of the client works with: the text to show, the kind, the status, the
// attachment fields and the pieces of a mixed body.
//
// "Text/Vkf" is the client's rich-text XML document ("VKF" root, a "Font"
// element, then "Text", "at" (mention) and "File" pieces): one "File" and no
// "Text" is a file or folder message, one "Text" and no "File" a text
// message, anything else a mixed message. "Text/Text" is plain text, cut out
// of a rich-text wrapper; "UTF-8" is plain text; "Text/Rtf" is shown as its
// plain text; "Text/Html" as HTML; any other type is read as XML whose text
// is shown.
//
// Bodies are untrusted: XML is read without network, DTD or entity
// expansion and with a size cap; a body that declares a document type is not
// read as XML at all, nor is one with an element of more attributes than
// the XML readers take; invalid UTF-8 is repaired first; names that become
// file names are made safe by the rule of local names; a body that cannot be
// read keeps its raw text as a text message. Reading takes time linear in
// the body's size, no field read is longer than the body, and a mixed body
// keeps one piece per run of texts and mentions and at most kMaxFilePieces
// files.
class MessageBodyReader {
 public:
  // The most "File" pieces a mixed body keeps: a body with more is read as
  // its text form (its texts, mentions and file names), as one with a file
  // piece it cannot read is. A chat's row builds a view for each piece it
  // keeps, and is built and measured whenever its chat opens.
  static constexpr std::size_t kMaxFilePieces = 200;

  static BodyReadResult read(Message& message);
};

}  // namespace data
