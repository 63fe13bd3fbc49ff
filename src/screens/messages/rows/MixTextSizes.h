#pragma once
#include <QSizeF>
#include <QString>
#include <cstddef>
#include <map>
#include <tuple>

namespace screens {

// The room mixed rows' text pieces take, laid out once and kept by their
// text: a row measured or built again (a thumbnail came, the chat
// reloaded) lays out only the texts it has not met. Only two digests and
// the length of each text are kept, never the text; at most kKept of them
// (past it all are forgotten and laid out again as they are met).
class MixTextSizes {
 public:
  static constexpr std::size_t kKept = 4096;

  // The room of a shown text, with the sign under it when it goes on.
  QSizeF boxOf(const QString& text, bool goesOn);
  std::size_t keptCount() const { return kept_.size(); }
  // How many texts were laid out rather than taken from the kept ones.
  std::size_t laidOutCount() const { return laidOut_; }

 private:
  using Key = std::tuple<std::size_t, std::size_t, qsizetype, bool>;
  std::map<Key, QSizeF> kept_;
  std::size_t laidOut_ = 0;
};

}  // namespace screens
