#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "data/MessageBodyReader.h"
#include "peer/FakeMessageCenter.h"

namespace hostile {

// A file the fake file server holds for a hostile message (a picture's bytes).
struct HostileFile {
  std::string fileID;
  std::string name;
  std::string bytes;
};

// A reply the messaging server gives in place of its own whenever the
// program asks `verb` (its body; the request's first parameter is the
// reply's).
struct HostileReply {
  std::string verb;
  std::string body;
};

// What the servers hold for one row: messages the program has received
// before (the person's own chat, say), the hostile messages themselves, the
// files they name, and hostile replies.
struct Delivery {
  std::vector<peer::PeerMessage> earlier;
  std::vector<peer::PeerMessage> hostile;
  std::vector<HostileFile> files;
  std::vector<HostileReply> replies = {};
};

// One hostile shape: a message or a file as a colleague's client or a
// hostile server may send it, and the chat a person opens to see it.
struct HostileInput {
  std::string id;       // a name fit for a test's name
  std::string title;    // what it is, for a person reading a table
  std::function<Delivery()> make;  // built when driven: some rows hold 8 MiB
  std::string chat;     // the conversation whose chat the steps open
  // Whether the hostile messages are rows of that chat; a temporary-group
  // message naming a person must never be.
  bool inChat = true;
  // Whether its XML is a document the program reads whole: a body's text is
  // what it holds, ending with kReadWholeEnd, and a reply's user is kept.
  // Otherwise a hostile reply is an unreadable reply.
  bool readWhole = false;
};

// The text that ends the document of each row read whole.
inline constexpr const char* kReadWholeEnd = "read whole";

// Every hostile shape found so far, the plain message (the baseline) first.
// A new shape is one more entry here; the program's test and its benchmark
// both drive every entry through every path.
const std::vector<HostileInput>& hostileInputs();

// The most File pieces a mixed message keeps; a body with more reads as its
// text.
inline constexpr std::size_t kFilePieceBound = data::MessageBodyReader::kMaxFilePieces;

}  // namespace hostile
