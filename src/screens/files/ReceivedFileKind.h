#pragma once
#include <QString>

namespace screens {

// What a received file is, read from its bytes as well as its name: the
// preview shows text and pictures itself; anything else goes to the
// desktop's program only after the person confirms it, and programs,
// scripts, launchers and web pages never do (they could run something the
// moment they are opened).
struct ReceivedFileKind {
  enum class Handling { InProgram, AfterConfirmation, Never };
  Handling handling = Handling::Never;
  // The type as a person reads it ("PDF document"), from the content first.
  QString typeName;
  QString mimeType;

  static ReceivedFileKind of(const QString& path);
};

}  // namespace screens
