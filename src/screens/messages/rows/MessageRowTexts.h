#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "data/FileModel.h"
#include "screens/messages/rows/MessageRowGeometry.h"
#include "screens/messages/rows/TextPart.h"

namespace screens::rowtexts {

// Whether the message display has a picture of that name.
using ImageExists = std::function<bool(const QString& name)>;
ImageExists messageArtExists();

// Voice clips: the wave's bucket by the length in seconds (up to 10 s short,
// up to 20 s mid, longer long), its still picture and the five frames of its
// play animation (incoming 1, 2, 3, 4, 0; outgoing 4, 3, 2, 1, 0).
enum class VoiceBucket { Short, Mid, Long };
VoiceBucket voiceBucket(double seconds);
QString voiceStillImageName(double seconds, bool outgoing);
QStringList voiceAnimationFrameNames(double seconds, bool outgoing);
// "m:ss" of the whole seconds; a clip under a second reads "0:01".
QString voiceDurationText(double seconds);

// The icon of a file row: "file_folder" for a folder, else "file_" and the
// file's extension (the part after the last ".", in lower case) when there
// is a picture of that name; "file_unknow" otherwise, a name without "."
// included.
QString fileIconName(const QString& fileName, bool isFolder, const ImageExists& exists = messageArtExists());
// The icon of a mixed row's file piece: a folder by its type "2", else by
// the name before the first ";" of its file information (none: unknown).
QString mixFileIconName(const data::FileModel& piece, const ImageExists& exists = messageArtExists());
// A mixed row's size text of a decimal byte count: whole MB from 1048576
// bytes, whole KB below (a count that is no number, or negative, reads 0 KB).
QString mixFileSizeText(const data::OptionalText& byteCount);

// What an information row shows: a date text "yyyy-MM-dd HH:mm:ss" cut to
// its month, day, hour and minute (a text too short to cut shows whole);
// a system text as systemRowText shows its part (kSystemTextLimits);
// type-information texts whole.
QString bubbleRowText(rowgeometry::BubbleKind kind, const QString& text);
// A system row's text: the part, and after a cut one "…" and, on a line of
// its own, the sign that it goes on.
QString systemRowText(const TextPart& part);

}  // namespace screens::rowtexts
