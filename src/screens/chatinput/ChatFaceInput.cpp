/*
 * Edits the chat input's UTF-16 text for the face board. Insertion puts a face name at the
 * remembered caret, or appends it, and reports where to scroll. Deletion cuts what
 * backwardDeleteLength gives from the end and moves both remembered ranges there.
 */
#include "screens/chatinput/ChatFaceInput.h"

#include "screens/messages/text/FaceEditing.h"

namespace screens {

ChatFaceInput::Insertion ChatFaceInput::insertFace(std::u16string_view text, std::u16string_view faceName) {
  // Empty text takes the input's selection as the insertion point.
  if (text.empty()) lastSelectedRange_ = mSelectRange_;
  const auto location = lastSelectedRange_.location;
  std::u16string result(text);
  // Example: with text of 5 units, location 2 and a name of 4, the name goes at 2 and the caret
  // moves to 6.
  if (location != 0 && location < static_cast<std::int32_t>(text.size())) {
    if (!faceName.empty()) {
      result.insert(static_cast<std::size_t>(location), faceName);
      lastSelectedRange_ = {location + static_cast<std::int32_t>(faceName.size()), 0};
    }
  } else {
    result += faceName;
  }
  const std::int32_t visible =
      lastSelectedRange_.location != 0 ? lastSelectedRange_.end() : static_cast<std::int32_t>(result.size());
  return {std::move(result), visible};
}

std::u16string ChatFaceInput::deleteFace(std::u16string_view text) {
  std::u16string result(text);
  result.resize(result.size() - static_cast<std::size_t>(backwardDeleteLength(text)));
  lastSelectedRange_ = {static_cast<std::int32_t>(result.size()), 0};
  mSelectRange_ = lastSelectedRange_;
  return result;
}

}  // namespace screens
