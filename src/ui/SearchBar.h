#pragma once
#include <QString>

#include "ui/TextField.h"
#include "ui/View.h"

namespace ui {

class Button;
class ImageView;
class SearchBar;

// What a search bar asks and tells its delegate. Every method is optional.
class SearchBarDelegate {
 public:
  virtual ~SearchBarDelegate() = default;
  // No keeps the bar from editing (a screen may open a search of its own instead).
  virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
  virtual void searchBarTextDidBeginEditing(SearchBar&) {}
  virtual void searchBarTextDidEndEditing(SearchBar&) {}
  // Every change of the text, typed or set.
  virtual void searchBarTextDidChange(SearchBar&, const QString&) {}
  // Return.
  virtual void searchBarSearchButtonClicked(SearchBar&) {}
  // Cancel: the text is cleared and editing ends after this.
  virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

// The platform's search bar: a grey band holding a rounded field with a
// magnifier and a placeholder, and a "Cancel" button beside it from the
// field's first edit until the search ends. The search ends with Cancel,
// with Escape in the field or by `cancelSearch`; the field losing the focus
// (to a press on Cancel, a result or another window) leaves it on.
// The field is a stop of the window's Tab order. A click on it begins the
// search; reached by Tab (or as the window's first focus) while no search
// is on, it only takes the focus, so a person walking past with Tab starts
// nothing, and their first edit in it (a typed key, a paste, text composed
// by an input method) or a click begins the search as a click does, the
// edit then going into the field.
class SearchBar : public View, private TextFieldDelegate {
  Q_OBJECT
 public:
  explicit SearchBar(const QRect& frame, QWidget* parent = nullptr);

  SearchBarDelegate* delegate() const { return delegate_; }
  void setDelegate(SearchBarDelegate* delegate) { delegate_ = delegate; }

  QString text() const;
  void setText(const QString& text);
  QString placeholder() const;
  void setPlaceholder(const QString& placeholder);

  bool isEditing() const;
  // From the field's first edit until the search ends (Cancel shown).
  bool isSearching() const { return searching_; }
  // Ends the search as Cancel does: the delegate is told, the text is
  // cleared, editing ends and Cancel goes. Nothing while no search is on.
  void cancelSearch();
  bool becomeFirstResponder();
  void resignFirstResponder();

  TextField* textField() const { return field_; }
  Button* cancelButton() const { return cancel_; }

 protected:
  void layoutSubviews() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool textFieldShouldBeginEditing(TextField&) override;
  void textFieldDidBeginEditing(TextField&) override;
  void textFieldDidEndEditing(TextField&) override;
  bool textFieldShouldReturn(TextField&) override;
  void cancelTapped();
  // Whether the field, taking the focus for `reason`, waits for the
  // person's first edit before the search begins.
  bool waitsForKeyOn(Qt::FocusReason reason) const;
  // The first edit or click in a waiting field: the search begins as a
  // click begins it. True when `event` is taken (not for the field).
  bool beginOnFirstEdit(QEvent* event);

  class Field;
  friend class Field;

  SearchBarDelegate* delegate_ = nullptr;
  TextField* field_;
  // The field has the focus without editing (see waitsForKeyOn).
  bool waitingForKey_ = false;
  ImageView* magnifier_;
  Button* cancel_;
  bool searching_ = false;
};

}  // namespace ui
