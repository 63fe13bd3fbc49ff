#include "data/MessageBodyReader.h"

namespace data {

BodyReadResult MessageBodyReader::read(Message& message) {
  message.mMessageFileArr.clear();
  message.mixArray.clear();
  return BodyReadResult::Read;
}

}  // namespace data
