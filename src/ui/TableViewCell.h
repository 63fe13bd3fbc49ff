#pragma once
#include <QString>

#include "ui/View.h"

namespace ui {

class ImageView;
class Label;
class TableView;

// The platform's cell styles.
enum class CellStyle {
  Default = 0,   // image, one title line
  Value1 = 1,    // title left, value right in grey
  Value2 = 2,    // small blue label left, value after it
  Subtitle = 3,  // title over a grey detail line
};

enum class CellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };

enum class CellAccessoryType { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3 };

// A row of a table view: a content view holding an image view and a title
// (and, by style, a detail) label, an accessory at the right, optional
// background and selected-background views, and a separator line that the
// table configures. Cells with a reuse identifier go back to the table's
// pool when they scroll out of view.
class TableViewCell : public View {
  Q_OBJECT
 public:
  TableViewCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  CellStyle style() const { return style_; }
  QString reuseIdentifier() const { return reuseIdentifier_; }

  View* contentView() const { return contentView_; }
  ImageView* imageView() const { return imageView_; }
  Label* textLabel() const { return textLabel_; }
  // nullptr for the default style, as on the platform.
  Label* detailTextLabel() const { return detailTextLabel_; }

  CellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(CellAccessoryType type);
  QWidget* accessoryView() const { return accessoryView_; }
  // Takes ownership; replaces the drawn accessory.
  void setAccessoryView(QWidget* view);

  QWidget* backgroundView() const { return backgroundView_; }
  void setBackgroundView(QWidget* view);
  QWidget* selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(QWidget* view);
  CellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(CellSelectionStyle style);

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected, bool animated = false);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted, bool animated = false);
  bool isEditing() const { return editing_; }
  virtual void setEditing(bool editing, bool animated = false);

  // Set by the table: the line along the bottom edge, inset from the left.
  virtual void setSeparator(bool shown, const QColor& color, int leftInset);
  bool showsSeparator() const { return separatorShown_; }

  // Called when the table hands the cell out again from its pool.
  virtual void prepareForReuse() {}

  // Taps the cell's row in its table, as the keyboard (Space or Return while
  // the row has the focus) and assistive technology do. A row that acts on
  // its own content (a chat's message) does that instead.
  virtual void activate();

  // The table the cell is shown in, or nullptr.
  TableView* table() const;
  // What the row the cell shows stands for, as the data source named it when
  // the table placed the cell ("" when it names none).
  const QString& rowIdentity() const { return rowIdentity_; }

 protected:
  void layoutSubviews() override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // A row reached with Tab scrolls into view.
  void focusInEvent(QFocusEvent* event) override;
  // The platform's layout of the image view and the labels in the content view.
  void layoutStandardViews();
  void updateHighlightState();

 private:
  friend class TableView;
  int accessoryWidth() const;

  CellStyle style_;
  QString reuseIdentifier_;
  View* contentView_;
  ImageView* imageView_;
  Label* textLabel_;
  Label* detailTextLabel_ = nullptr;
  CellAccessoryType accessoryType_ = CellAccessoryType::None;
  QWidget* accessoryView_ = nullptr;
  QWidget* backgroundView_ = nullptr;
  QWidget* selectedBackgroundView_ = nullptr;
  View* separatorLine_;
  CellSelectionStyle selectionStyle_ = CellSelectionStyle::Default;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
  bool separatorShown_ = false;
  int separatorInset_ = 15;
  QString rowIdentity_;
};

}  // namespace ui
