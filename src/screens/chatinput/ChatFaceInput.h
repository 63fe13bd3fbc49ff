#pragma once
#include <string>
#include <string_view>

#include "screens/messages/text/TextRange.h"

namespace screens {

// Faces typed from the face board into the chat input: where a chosen face
// name goes and what the board's delete key removes. Positions are UTF-16
// units, as the text input counts them. Typing does not move the remembered
// insertion point; only face insertion and deletion do.
class ChatFaceInput {
 public:
  // The input's text after choosing a face with that name, and the position
  // the input scrolls to. A remembered location of 0 counts as none: the
  // name then goes to the end of the text.
  struct Insertion {
    std::u16string text;
    std::int32_t visiblePosition = 0;
  };
  Insertion insertFace(std::u16string_view text, std::u16string_view faceName);
  // The input's text after one press of the delete key: a whole bracketed
  // face name at the end, else the last character as the reader sees it.
  // The caret then stands at the end of the new text, which is remembered.
  std::u16string deleteFace(std::u16string_view text);

  const TextRange& lastSelectedRange() const { return lastSelectedRange_; }
  const TextRange& mSelectRange() const { return mSelectRange_; }

 private:
  TextRange lastSelectedRange_;
  TextRange mSelectRange_;
};

}  // namespace screens
