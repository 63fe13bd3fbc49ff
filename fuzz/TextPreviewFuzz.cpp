// The text a received file previews as, from any bytes: decoded without
// fault, and broken into lines no longer than the preview lays out at once,
// with nothing of the text lost or changed but the line breaks put in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QString>

#include "screens/files/TextPreviewConversion.h"

namespace {
void check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const QString text = screens::previewText(bytes);
  for (int width : {screens::kPreviewLineCharacters, 7, 1}) {
    const QString broken = screens::withLinesBroken(text, width);
    int line = 0;
    for (const QChar c : broken) {
      line = c == QChar('\n') ? 0 : line + 1;
      check(line <= width);
    }
    // Only line breaks were put in: taking every break out of both leaves the same text.
    QString a = text, b = broken;
    check(a.remove(QChar('\n')) == b.remove(QChar('\n')));
    check(broken.size() >= text.size());
  }
  return 0;
}
