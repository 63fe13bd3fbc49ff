#pragma once
#include "shell/RootScreen.h"

namespace screens {

// The organisation contacts, first root of the contacts tab.
class EnterpriseContactsViewController : public shell::RootScreen {
  Q_OBJECT
 public:
  explicit EnterpriseContactsViewController(QWidget* parent = nullptr);
};

}  // namespace screens
