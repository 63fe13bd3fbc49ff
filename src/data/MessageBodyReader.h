#pragma once
#include "data/Message.h"

namespace data {

// Turns a received body (`content` of the type `contextType`) into what the
// rest of the client works with: the text to show, the kind, the status, the
// attachment fields and the pieces of a mixed body.
class MessageBodyReader {
 public:
  static BodyReadResult read(Message& message);
};

}  // namespace data
