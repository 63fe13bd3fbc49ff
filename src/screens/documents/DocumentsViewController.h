#pragma once
#include <string>

#include "shell/RootScreen.h"

namespace screens {

// The document browser at one folder; the documents tab's root shows the top level.
class DocumentsViewController : public shell::RootScreen {
  Q_OBJECT
 public:
  DocumentsViewController(std::string dodID, std::string name, std::string clsID, std::string parentAce,
                          bool isPersonDoc, QWidget* parent = nullptr);
  const std::string& dodID() const { return dodID_; }
  const std::string& name() const { return name_; }
  const std::string& clsID() const { return clsID_; }
  const std::string& parentAce() const { return parentAce_; }
  bool isPersonDoc() const { return isPersonDoc_; }

 private:
  std::string dodID_, name_, clsID_, parentAce_;
  bool isPersonDoc_;
};

}  // namespace screens
