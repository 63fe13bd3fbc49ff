#include "screens/calls/CallScreenWidget.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"

namespace screens {

CallScreenWidget::CallScreenWidget(const rtcsdk::CallScreenSetup& setup) : rtcsdk::CallScreen(setup) {
  setBackgroundColor(Qt::black);
  setAccessibleName(QString::fromStdString(platform::localized(core::texts::kCall)));
}

rtcsdk::CallScreenFactory CallScreenWidget::factory() {
  return [](const rtcsdk::CallScreenSetup& setup) -> std::unique_ptr<rtcsdk::CallViewController> {
    return std::make_unique<CallScreenWidget>(setup);
  };
}

QWidget* CallScreenWidget::shownView() const { return dynamic_cast<QWidget*>(view()); }

void CallScreenWidget::viewChanged() {
  // The replaced view stays alive until the next change (it may be running
  // its own tap), out of sight.
  if (auto* old = dynamic_cast<QWidget*>(retiredView())) old->hide();
  QWidget* shown = shownView();
  if (!shown) return;
  shown->setParent(this);
  shown->setGeometry(rect());
  shown->show();
  shown->raise();
}

void CallScreenWidget::layoutSubviews() {
  if (QWidget* shown = shownView()) shown->setGeometry(rect());
}

}  // namespace screens
