#pragma once
#include <QString>

#include "screens/messages/labels/FaceLabel.h"
#include "ui/Screen.h"

namespace ui {
class Label;
}

namespace screens {

// About: the client's version, the maker's copyright line and its web
// address in a face label; a tapped web link opens in the desktop's browser
// (http and https addresses only).
class AbountUSViewController : public ui::Screen, public FaceLabelDelegate {
  Q_OBJECT
 public:
  explicit AbountUSViewController(QWidget* parent = nullptr);
  ~AbountUSViewController() override;

  ui::Label* versionLab() const { return versionLab_; }
  ui::Label* copyrightLab() const { return copyrightLab_; }
  FaceLabel* messageLabel() const { return messageLabel_; }

  // Whether a tapped link of that kind is one About opens, and the address it opens.
  static bool opensLink(const QString& link, LinkType type, QUrl* url = nullptr);

  // ui::Screen
  void viewDidLoad() override;
  // FaceLabelDelegate
  void faceLabelDidSelectLink(FaceLabel& label, const QString& link, LinkType type) override;

 private:
  ui::Label* versionLab_ = nullptr;
  ui::Label* copyrightLab_ = nullptr;
  FaceLabel* messageLabel_ = nullptr;
};

}  // namespace screens
