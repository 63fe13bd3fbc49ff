#pragma once
#include "ui/TapGestureRecognizer.h"

namespace ui {

// A tap recogniser carrying one integer, set when it is attached and read in
// the action (which item of a row was tapped).
class MixGestureRecognizer : public TapGestureRecognizer {
  Q_OBJECT
 public:
  explicit MixGestureRecognizer(Action action = {}) : TapGestureRecognizer(std::move(action)) {}
  int info() const { return info_; }
  void setInfo(int info) { info_ = info; }

 private:
  int info_ = 0;
};

}  // namespace ui
