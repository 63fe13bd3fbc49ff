#pragma once
#include "shell/RootScreen.h"

namespace screens {

// The organisation contacts, first root of the contacts tab. Each time it is
// about to show it clears the right custom bar view of its navigation bar.
class EnterpriseContactsViewController : public shell::RootScreen {
  Q_OBJECT
 public:
  explicit EnterpriseContactsViewController(QWidget* parent = nullptr);
  void viewWillAppear(bool animated) override;
};

}  // namespace screens
