/*
 * Gathers decoded thumbnails, known clip lengths and finished downloads into one pending Arrivals
 * set and hands the whole set to the refresh callback once, on the next frame boundary of the run
 * loop's clock. Each report inserts into waiting_ and calls schedule, which starts the timer only
 * when none is running. fire empties waiting_ before calling back. changeRowOf tests one message
 * against such a set.
 */
#include "screens/chat/ChatRowRefreshes.h"

#include "screens/messages/rows/MixPieces.h"

namespace screens {

bool ChatRowRefreshes::Arrivals::changeRowOf(const data::Message& message, const MessageRowMedia& media) const {
  // The message's own file finishing counts as a change whatever its kind.
  if (message.attachmentGuid && files.contains(*message.attachmentGuid)) return true;
  switch (message.msgType) {
    case data::MsgTypeImage: return !pictures.empty() && pictures.contains(MessageRowMedia::storedName(message));
    case data::MsgTypeSound: return !clips.empty() && clips.contains(MessageRowMedia::storedName(message));
    case data::MsgTypeMixed: break;
    default: return false;
  }
  // Clip lengths cannot affect a mixed message, so without pictures or files nothing changes.
  if (pictures.empty() && files.empty()) return false;
  const MixPictureNames names(media);
  bool changed = false;
  for (const data::MixModel& piece : message.mixArray) {
    if (piece.fileType != kMixPicturePiece) continue;
    const auto guid = mixPieceGuid(piece);
    const bool fileCame = guid && files.contains(*guid);
    // Pieces without a GUID are skipped, as are pieces whose file did not come when no pictures
    // arrived either.
    if (!guid || (!fileCame && pictures.empty())) continue;
    const auto name = names.of(piece);
    if (!name) continue;
    // Built again, the row asks for all its thumbnails itself.
    if (pictures.contains(*name)) return true;
    // A finished file counts only if its thumbnail is already available; otherwise the row waits
    // for that picture to arrive among later pictures.
    if (fileCame && !media.thumbnailOf(*name, mixPieceWholeSize(piece)).isNull()) changed = true;
  }
  return changed;
}

ChatRowRefreshes::ChatRowRefreshes(platform::RunLoop& loop, Refresh refresh)
    : loop_(loop), refresh_(std::move(refresh)), timer_(loop) {}

void ChatRowRefreshes::pictureReady(const std::string& fileName) {
  waiting_.pictures.insert(fileName);
  schedule();
}

void ChatRowRefreshes::clipKnown(const std::string& attachmentName) {
  waiting_.clips.insert(attachmentName);
  schedule();
}

void ChatRowRefreshes::fileEnded(const std::string& guid) {
  if (guid.empty()) return;
  waiting_.files.insert(guid);
  schedule();
}

void ChatRowRefreshes::schedule() {
  if (timer_.isValid()) return;
  // The next tick of the frame grid: arrivals within one frame share it.
  const auto sinceStart = std::chrono::duration_cast<platform::Duration>(loop_.now().time_since_epoch());
  // With 16 ms frames and 100 ms since the clock's epoch, 100 % 16 is 4, so the wait is 12 ms and
  // the timer fires at 112; a time exactly on the grid waits a full frame.
  const platform::Duration wait = kFrame - sinceStart % kFrame;
  timer_.start(wait, false, [this] { fire(); });
}

void ChatRowRefreshes::fire() {
  // The set is taken and reset before the callback, so reports made during the callback collect in
  // a fresh set.
  Arrivals arrivals = std::move(waiting_);
  waiting_ = {};
  ++refreshes_;
  if (refresh_) refresh_(arrivals);
}

}  // namespace screens
