#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

namespace core {
class AppDelegate;
}

namespace app {

class DesktopWindow;

// A hidden mode of the program for the end-to-end check of one's own
// changes, turned on by KORVEXIM_SIGNATURE="<text>": once the client is
// online on the main screen, the settings tab's "Modify signature" row is
// tapped, the text typed into the editor and Confirm tapped, as a person
// would. With KORVEXIM_AVATAR="<picture file>" the settings tab's avatar is
// first replaced by that picture, as the picker hands it over ("signature:
// avatar sent"); its upload leaves before the signature, so
// the server has taken it when it takes the signature. When the server has
// taken the signature ("signature: confirmed"), the line the contact lists
// show for the own account is printed ("signature: own record <line>"), and
// the own avatar name ("signature: own avatar <name>"), and the program
// quits: status 0, or 1 when a step hung (kStepHangMs).
class SignatureRun : public QObject {
  Q_OBJECT
 public:
  SignatureRun(DesktopWindow& window, core::AppDelegate& appDelegate, QString text, QString avatarFile = {});
  // Null unless KORVEXIM_SIGNATURE is set.
  static std::unique_ptr<SignatureRun> fromEnvironment(DesktopWindow& window, core::AppDelegate& appDelegate);

 private:
  enum class Step { Edit, Confirm };
  void poll();
  bool edit();
  bool confirmed();
  void finish(int status, const std::string& line);

  DesktopWindow& window_;
  core::AppDelegate& appDelegate_;
  QString text_;
  QString avatarFile_;
  Step step_ = Step::Edit;
  QTimer poll_;
  QElapsedTimer waited_;
};

}  // namespace app
