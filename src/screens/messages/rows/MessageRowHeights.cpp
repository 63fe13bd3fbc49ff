#include "screens/messages/rows/MessageRowHeights.h"

#include <algorithm>
#include <functional>

#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/rows/MessageRowGeometry.h"
#include "screens/messages/rows/MessageRowKinds.h"
#include "screens/messages/rows/MessageRowTexts.h"
#include "screens/messages/rows/MixPieces.h"
#include "ui/Fonts.h"
#include "ui/RectSize.h"

namespace screens {

namespace rg = rowgeometry;

namespace {

// An entry of the map: its node (key, source, height, age) with the
// allocator's own bytes.
constexpr std::size_t kEntryBytes = 192;

// Adds a value to a digest (the boost way of combining hashes).
template <typename T>
void mix(std::size_t& digest, const T& value) {
  digest ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ull + (digest << 6) + (digest >> 2);
}

// No more of a text than this many bytes can change its row's height (a
// row's part needs fewer): a longer text is known by its length and its
// beginning, so a height asked again reads a bounded part of it.
constexpr std::size_t kDigestedTextBytes = 64 * 1024;

void mixText(std::size_t& digest, const data::OptionalText& text) {
  mix(digest, text.has_value());
  if (!text) return;
  mix(digest, text->size());
  mix(digest, std::string_view(*text).substr(0, kDigestedTextBytes));
}

}  // namespace

double MessageRowHeights::heightForDateRow() { return rg::kInfoRowHeight; }

double MessageRowHeights::heightForMessage(const data::Message& message, std::int64_t conversationType,
                                           double width) {
  std::vector<MixDisplayPiece> shown;
  Source source = sourceOf(message, conversationType, width, shown);
  if (!message.messageID || message.messageID->empty()) {
    ++measured_;
    return measure(message, source, width, shown);
  }
  const Key key{*message.messageID, width, conversationType};
  auto it = kept_.find(key);
  if (it != kept_.end() && it->second.source == source) {
    it->second.age = ++clock_;
    return it->second.height;
  }
  ++measured_;
  const double height = measure(message, source, width, shown);
  // An ID too long to be a real one is measured every time, never kept.
  if (costOf(key) > kMaxKeptBytes / 64) return height;
  if (it == kept_.end()) {
    if (keptBytes_ + costOf(key) > kMaxKeptBytes) forgetOldest();
    keptBytes_ += costOf(key);
  }
  kept_[key] = Kept{source, height, ++clock_};
  return height;
}

std::size_t MessageRowHeights::costOf(const Key& key) { return kEntryBytes + std::get<0>(key).size(); }

MessageRowHeights::Source MessageRowHeights::sourceOf(const data::Message& message, std::int64_t conversationType,
                                                      double width, std::vector<MixDisplayPiece>& shown) const {
  Source s;
  s.msgType = message.msgType;
  s.groupLook = hasGroupLook(message, conversationType);
  s.status = message.status;
  const auto mixSize = [&s](const QSizeF& size) {
    mix(s.digest, size.width());
    mix(s.digest, size.height());
  };
  switch (messageRowKind(message)) {
    case MessageRowKind::Text:
    case MessageRowKind::Html:
    case MessageRowKind::Other: mixText(s.digest, message.content); break;
    case MessageRowKind::Picture:
      s.unfetched = isUnfetchedPicture(message);
      if (!s.unfetched) mixSize(media_.thumbSizeOf(message));
      break;
    case MessageRowKind::Mixed:
      s.mixedName = mixedRowsShowName_ && mixedRowHasName(message, conversationType);
      // The row's height follows what it shows: the kinds of its pieces,
      // the shown part of its texts and the sizes of its pictures.
      shown = mixDisplayPieces(message, media_);
      for (const MixDisplayPiece& piece : shown) {
        mix(s.digest, static_cast<int>(piece.kind));
        if (piece.kind == rg::MixPieceKind::Picture) mixSize(mixPictureShownSize(piece.picture, width));
        if (piece.kind != rg::MixPieceKind::Text) continue;
        mix(s.digest, static_cast<std::size_t>(qHash(piece.text)));
        mix(s.digest, piece.textGoesOn);
      }
      break;
    case MessageRowKind::Voice:
    case MessageRowKind::Attachment: break;
  }
  return s;
}

double MessageRowHeights::measure(const data::Message& message, const Source& s, double width,
                                  const std::vector<MixDisplayPiece>& mixPieces) {
  switch (messageRowKind(message)) {
    case MessageRowKind::Text:
      return rg::textRowHeight(bubbleTextBoxSize(bubbleTextPartOf(message.content)).height(), s.groupLook);
    case MessageRowKind::Voice: return rg::voiceRowHeight(s.groupLook);
    case MessageRowKind::Attachment: return rg::attachmentRowHeight(s.groupLook);
    case MessageRowKind::Picture: {
      const double picture = s.unfetched ? rg::kUnfetchedPictureHeight
                                         : media_.thumbSizeOf(message).height();
      return rg::imageRowHeight(picture, s.groupLook);
    }
    case MessageRowKind::Html:
      return rg::htmlRowHeight(htmlBubbleText(htmlShownOf(message.content)).size.height());
    case MessageRowKind::Mixed: {
      const auto boxes = mixPieceBoxes(mixPieces, width, &mixTextSizes_);
      return rg::mixRowHeight(rg::mixRowFrames(s.mixedName, boxes).cellHeight);
    }
    case MessageRowKind::Other: break;
  }
  // Kinds without a row of their own show their text as a system line.
  const QString shown = rowtexts::systemRowText(textPartOf(viewOf(message.content), kSystemTextLimits));
  const QSizeF text = ui::labelSizeWithWidth(shown, 280, ui::systemFont(12));
  return std::max(rg::kOtherRowHeight, rg::bubbleRowHeight(rg::BubbleKind::System, text.height()));
}

void MessageRowHeights::forgetOldest() {
  if (kept_.empty()) return;
  std::vector<std::uint64_t> ages;
  ages.reserve(kept_.size());
  for (const auto& [key, kept] : kept_) ages.push_back(kept.age);
  auto middle = ages.begin() + static_cast<std::ptrdiff_t>(ages.size() / 2);
  std::nth_element(ages.begin(), middle, ages.end());
  const std::uint64_t cut = *middle;
  std::erase_if(kept_, [this, cut](const auto& entry) {
    if (entry.second.age >= cut) return false;
    keptBytes_ -= costOf(entry.first);
    return true;
  });
}

}  // namespace screens
