#include "screens/messages/text/FaceSpeech.h"

#include "platform/LocalizedStrings.h"
#include "screens/messages/text/FaceMatches.h"
#include "screens/messages/text/Utf16.h"

namespace screens {

std::string spokenFaceName(const std::string& code) {
  // Only the codes the table names: a face map of other codes reads as it stands.
  const platform::LocalizedStrings& table = platform::LocalizedStrings::shared();
  return table.hasEntry(code) ? table.lookup(code) : code;
}

std::u16string spokenText(std::u16string_view text) {
  const std::vector<FaceMatch> faces = findFaces(text, facePattern(), faceImageMap());
  if (faces.empty()) return std::u16string(text);
  std::u16string out;
  std::size_t at = 0;
  for (const FaceMatch& face : faces) {
    const auto start = static_cast<std::size_t>(face.range.location);
    const auto length = static_cast<std::size_t>(face.range.length);
    out.append(text.substr(at, start - at));
    const std::string code = toUtf8(text.substr(start, length));
    const std::string spoken = spokenFaceName(code);
    // A name of the table's reads in brackets as the face name does.
    out.append(spoken == code ? toUtf16(code) : u"[" + toUtf16(spoken) + u"]");
    at = start + length;
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace screens
