#include "screens/files/ReceivedFileKind.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <array>

#include "ui/ReceivedPictures.h"

namespace screens {

namespace {

// Types the desktop would run, or open in a browser that runs what they
// carry; their sub-types (every script language is one of "text/x-script"
// or "application/x-executable") count too.
constexpr std::array kNeverOpened = {
    "application/x-executable",
    "application/x-sharedlib",
    "application/x-pie-executable",
    "application/x-object",
    "application/x-core",
    "application/x-msdownload",
    "application/x-ms-dos-executable",
    "application/vnd.microsoft.portable-executable",
    "application/x-msi",
    "application/x-ms-shortcut",
    "application/x-desktop",
    "application/x-shellscript",
    "text/x-script",
    "application/x-perl",
    "text/x-python",
    "text/x-python3",
    "application/x-ruby",
    "application/x-php",
    "application/javascript",
    "text/javascript",
    "application/x-java-archive",
    "application/x-java",
    "application/x-jnlp",
    "application/x-bat",
    "application/x-msdos-program",
    "application/x-appimage",
    "application/vnd.appimage",
    "application/vnd.flatpak.ref",
    "application/vnd.flatpak.repo",
    "application/x-deb",
    "application/vnd.debian.binary-package",
    "application/x-rpm",
    "text/html",
    "application/xhtml+xml",
    "image/svg+xml",
    "application/x-mswinurl",
};

// XML may be XHTML, SVG or any other markup a browser runs script in,
// whatever the type database reads of its first bytes: no XML type, nor
// any that inherits from one ("+xml"), goes to the desktop.
bool isXml(const QMimeType& type) {
  if (!type.isValid()) return false;
  if (type.inherits(QStringLiteral("application/xml")) || type.inherits(QStringLiteral("text/xml"))) return true;
  if (type.name().endsWith(QStringLiteral("+xml"))) return true;
  for (const QString& parent : type.allAncestors())
    if (parent.endsWith(QStringLiteral("+xml"))) return true;
  return false;
}

bool neverOpened(const QMimeType& type) {
  for (const char* name : kNeverOpened)
    if (type.inherits(QString::fromLatin1(name))) return true;
  return isXml(type);
}

// Signatures that make a file a program or a script whatever its name and
// whatever the type database knows.
bool looksRunnable(const QByteArray& head) {
  const QByteArray start = head.trimmed();
  return head.startsWith("#!") || head.startsWith("\x7f" "ELF") || head.startsWith("MZ") ||
         start.startsWith("[Desktop Entry]") || start.startsWith("<!DOCTYPE html") ||
         start.startsWith("<!doctype html") || start.toLower().startsWith("<html") ||
         start.toLower().startsWith("<svg") || start.toLower().startsWith("<script");
}

bool isTextByName(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == "txt" || suffix == "text" || suffix == "log";
}

}  // namespace

ReceivedFileKind ReceivedFileKind::of(const QString& path) {
  ReceivedFileKind kind;
  const QFileInfo info(path);
  // Only regular files: a device or a pipe is nothing to show or hand over.
  if (path.isEmpty() || !info.isFile()) return kind;
  QByteArray head;
  {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return kind;
    head = file.read(4096);
  }
  const QMimeDatabase types;
  const QMimeType byContent = types.mimeTypeForData(head);
  const QMimeType byName = types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
  const QMimeType& shown = byContent.isDefault() ? byName : byContent;
  kind.mimeType = shown.name();
  kind.typeName = shown.comment().isEmpty() ? shown.name() : shown.comment();
  const bool executableBit = info.permissions().testAnyFlags(QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
  // The program's own preview runs nothing: text and pictures show there,
  // whatever else their bytes might be to another program.
  if (ui::receivedpictures::formatOf(head) || isTextByName(path)) {
    kind.handling = Handling::InProgram;
  } else if (neverOpened(byContent) || neverOpened(byName) || looksRunnable(head) || executableBit) {
    kind.handling = Handling::Never;
  } else {
    kind.handling = Handling::AfterConfirmation;
  }
  return kind;
}

}  // namespace screens
