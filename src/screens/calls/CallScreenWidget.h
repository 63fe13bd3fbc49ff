#pragma once
#include "rtcsdk/CallScreen.h"
#include "ui/View.h"

namespace screens {

// The SDK's call screen as the window shows it: a full-window view that
// holds the call view the app handed it (waiting, then video or audio) and
// follows each change; the call's logic is the SDK's.
class CallScreenWidget : public ui::View, public rtcsdk::CallScreen {
  Q_OBJECT
 public:
  explicit CallScreenWidget(const rtcsdk::CallScreenSetup& setup);

  // Makes call screens for the SDK.
  static rtcsdk::CallScreenFactory factory();

  // The view shown, as a widget; none between views.
  QWidget* shownView() const;

 protected:
  void viewChanged() override;
  void layoutSubviews() override;
};

}  // namespace screens
