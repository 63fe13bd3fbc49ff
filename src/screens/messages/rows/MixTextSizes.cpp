#include "screens/messages/rows/MixTextSizes.h"

#include <QHash>

#include "screens/messages/rows/BubbleText.h"

namespace screens {

namespace {
// A second seed: two texts are taken for one only when both digests and the length agree.
constexpr std::size_t kSecondSeed = 0x5bd1e995;
}  // namespace

QSizeF MixTextSizes::boxOf(const QString& text, bool goesOn) {
  const Key key{qHash(text), qHash(text, kSecondSeed), text.size(), goesOn};
  if (auto it = kept_.find(key); it != kept_.end()) return it->second;
  ++laidOut_;
  const QSizeF box = bubbleTextBoxSize({text, goesOn});
  if (kept_.size() >= kKept) kept_.clear();
  kept_.emplace(key, box);
  return box;
}

}  // namespace screens
