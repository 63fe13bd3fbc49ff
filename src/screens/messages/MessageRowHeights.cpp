/*
 * Computes message row heights and caches them by message ID, width and conversation type.
 * `heightForMessage` first reduces a message to a `Source`, the inputs its height depends on. A
 * kept height is reused only while that `Source` still matches, so an edited text or a newly
 * fetched picture is measured again. `forgetOldest` halves the cache when it fills, using a
 * running clock as each entry's age.
 */
#include "screens/messages/MessageRowHeights.h"

#include <algorithm>

#include "screens/messages/BubbleText.h"
#include "screens/messages/MessageRowGeometry.h"
#include "screens/messages/MessageRowKinds.h"
#include "screens/messages/MixPieces.h"
#include "ui/Fonts.h"
#include "ui/RectSize.h"

namespace screens {

namespace rg = rowgeometry;

double MessageRowHeights::heightForDateRow() { return rg::kInfoRowHeight; }

double MessageRowHeights::heightForMessage(const data::Message& message, std::int64_t conversationType,
                                           double width) {
  Source source = sourceOf(message, conversationType, width);
  // A message with no ID can't be keyed, so it is measured on every call and is not kept.
  if (!message.messageID || message.messageID->empty()) {
    ++measured_;
    return measure(message, source, width);
  }
  const Key key{*message.messageID, width, conversationType};
  auto it = kept_.find(key);
  // A hit also refreshes the entry's age, so it survives the next trim.
  if (it != kept_.end() && it->second.source == source) {
    it->second.age = ++clock_;
    return it->second.height;
  }
  ++measured_;
  const double height = measure(message, source, width);
  // Trimming before the insert keeps the cache at `kMaxKept` entries or fewer.
  if (kept_.size() >= kMaxKept) forgetOldest();
  kept_[key] = Kept{std::move(source), height, ++clock_};
  return height;
}

MessageRowHeights::Source MessageRowHeights::sourceOf(const data::Message& message, std::int64_t conversationType,
                                                      double width) const {
  Source s;
  s.msgType = message.msgType;
  s.groupLook = hasGroupLook(message, conversationType);
  s.status = message.status;
  switch (messageRowKind(message)) {
    case MessageRowKind::Text:
    case MessageRowKind::Html:
    case MessageRowKind::Other: s.content = message.content; break;
    case MessageRowKind::Picture:
      s.unfetched = isUnfetchedPicture(message);
      // Only a fetched picture's thumbnail size matters; an unfetched one takes a fixed
      // placeholder height in `measure`.
      if (!s.unfetched) s.mediaSizes.push_back(media_.thumbSizeOf(message.attachmentName.value_or("")));
      break;
    case MessageRowKind::Mixed:
      s.mixedName = mixedRowsShowName_ && mixedRowHasName(message, conversationType);
      s.pieces = message.mixArray;
      for (const MixDisplayPiece& piece : mixDisplayPieces(message, media_)) {
        // Picture pieces are recorded at their shown size for this width, so a changed thumbnail
        // invalidates the kept height.
        if (piece.kind == rg::MixPieceKind::Picture) s.mediaSizes.push_back(mixPictureShownSize(piece.picture, width));
      }
      break;
    case MessageRowKind::Voice:
    case MessageRowKind::Attachment: break;
  }
  return s;
}

double MessageRowHeights::measure(const data::Message& message, const Source& s, double width) const {
  switch (messageRowKind(message)) {
    case MessageRowKind::Text: return rg::textRowHeight(bubbleTextSize(bubbleTextOf(s.content)).height(), s.groupLook);
    case MessageRowKind::Voice: return rg::voiceRowHeight(s.groupLook);
    case MessageRowKind::Attachment: return rg::attachmentRowHeight(s.groupLook);
    case MessageRowKind::Picture: {
      // An unfetched picture, or one with no recorded size, takes the placeholder height.
      const double picture = s.unfetched || s.mediaSizes.empty() ? rg::kUnfetchedPictureHeight
                                                                 : s.mediaSizes.front().height();
      return rg::imageRowHeight(picture, s.groupLook);
    }
    case MessageRowKind::Html:
      return rg::htmlRowHeight(htmlBubbleText(QString::fromStdString(s.content.value_or(""))).size.height());
    case MessageRowKind::Mixed: {
      // Mixed rows are laid out again from the message itself at the given width, not from the
      // `Source`'s pieces.
      const auto boxes = mixPieceBoxes(mixDisplayPieces(message, media_), width);
      return rg::mixRowHeight(rg::mixRowFrames(s.mixedName, boxes).cellHeight);
    }
    case MessageRowKind::Other: break;
  }
  // Kinds without a row of their own show their text as a system line.
  const QSizeF text = ui::labelSizeWithWidth(QString::fromStdString(s.content.value_or("")), 280, ui::systemFont(12));
  return std::max(rg::kOtherRowHeight, rg::bubbleRowHeight(rg::BubbleKind::System, text.height()));
}

void MessageRowHeights::forgetOldest() {
  std::vector<std::uint64_t> ages;
  ages.reserve(kept_.size());
  for (const auto& [key, kept] : kept_) ages.push_back(kept.age);
  // Finds the median age without a full sort and drops every entry older than it. For example,
  // ages 1 to 10 give a cut of 6, so ages 1 to 5 are dropped and the newest half is kept.
  auto middle = ages.begin() + static_cast<std::ptrdiff_t>(ages.size() / 2);
  std::nth_element(ages.begin(), middle, ages.end());
  const std::uint64_t cut = *middle;
  std::erase_if(kept_, [cut](const auto& entry) { return entry.second.age < cut; });
}

}  // namespace screens
