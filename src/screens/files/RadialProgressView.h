#pragma once
#include <cstdint>

#include "ui/View.h"

namespace screens {

// A ring that fills clockwise from the top with the share `counter` of `total`.
class RadialProgressView : public ui::View {
  Q_OBJECT
 public:
  explicit RadialProgressView(const QRect& frame, QWidget* parent = nullptr);
  void setProgress(std::uint64_t counter, std::uint64_t total);
  std::uint64_t progressCounter() const { return counter_; }
  std::uint64_t progressTotal() const { return total_; }
  // The share filled, 0 to 1.
  double fraction() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::uint64_t counter_ = 0;
  std::uint64_t total_ = 100;
};

}  // namespace screens
