#pragma once
#include <QSizeF>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "data/Message.h"
#include "screens/messages/rows/MessageRowMedia.h"
#include "screens/messages/rows/MixPieces.h"
#include "screens/messages/rows/MixTextSizes.h"

namespace screens {

// The height of each row of a chat, as the screens give them: measured
// without widgets and without starting anything (no download, no thumbnail
// made), and kept per message and width. A kept height is used again only
// while what it was measured from is the same (kind, direction, status,
// text, pieces, the thumbnail sizes the media manager reports); the texts
// themselves are not kept, only a digest of them, so each kept height costs
// the same few bytes whatever the message.
class MessageRowHeights {
 public:
  // The bytes the kept heights take at most; past it the oldest half is forgotten.
  static constexpr std::size_t kMaxKeptBytes = 4 * 1024 * 1024;

  explicit MessageRowHeights(MessageRowMedia media = {}) : media_(std::move(media)) {}
  void setMedia(MessageRowMedia media) { media_ = std::move(media); }
  const MessageRowMedia& media() const { return media_; }
  // Whether mixed rows of groups show the sender's name (the history viewer's never do).
  void setMixedRowsShowName(bool shown) { mixedRowsShowName_ = shown; }

  // The row of a message in a conversation of that type (1 and 2: group
  // look for incoming messages) in a table `width` wide.
  double heightForMessage(const data::Message& message, std::int64_t conversationType, double width);
  // Date rows.
  static double heightForDateRow();

  std::size_t keptCount() const { return kept_.size(); }
  // What the kept heights cost: the entries and their message IDs.
  std::size_t keptBytes() const { return keptBytes_; }
  // How many heights were measured rather than taken from the kept ones.
  std::size_t measuredCount() const { return measured_; }
  // The sizes of mixed rows' texts, kept for their measures and builds.
  MixTextSizes& mixTextSizes() { return mixTextSizes_; }
  void clear() {
    kept_.clear();
    keptBytes_ = 0;
  }

 private:
  // What a height is measured from: the row's kind and state, and a digest
  // of its text, pieces and picture sizes.
  struct Source {
    std::uint64_t msgType = 0;
    bool groupLook = false;
    bool mixedName = false;
    bool unfetched = false;
    std::uint64_t status = 0;
    std::size_t digest = 0;
    bool operator==(const Source&) const = default;
  };
  struct Kept {
    Source source;
    double height = 0;
    std::uint64_t age = 0;
  };
  using Key = std::tuple<std::string, double, std::int64_t>;

  // A mixed row's shown pieces are made once for its source and its measure (`shown`).
  Source sourceOf(const data::Message& message, std::int64_t conversationType, double width,
                  std::vector<MixDisplayPiece>& shown) const;
  double measure(const data::Message& message, const Source& source, double width,
                 const std::vector<MixDisplayPiece>& mixPieces);
  static std::size_t costOf(const Key& key);
  void forgetOldest();

  MessageRowMedia media_;
  bool mixedRowsShowName_ = true;
  std::map<Key, Kept> kept_;
  std::size_t keptBytes_ = 0;
  std::uint64_t clock_ = 0;
  std::size_t measured_ = 0;
  MixTextSizes mixTextSizes_;
};

}  // namespace screens
