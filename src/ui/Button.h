#pragma once
#include <QFont>
#include <map>

#include "ui/Control.h"
#include "ui/EdgeInsets.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

enum class ButtonType {
  Custom = 0,
  // The platform's plain system button: a tinted title, no background.
  System = 1,
};

// The platform's button: per-state title, title colour, image and background
// image, an image view and a title label laid out side by side in the
// middle, moved by their edge insets. A state without its own value shows
// the normal state's.
class Button : public Control {
  Q_OBJECT
 public:
  explicit Button(ButtonType type = ButtonType::Custom, QWidget* parent = nullptr);
  static Button* buttonWithType(ButtonType type, QWidget* parent = nullptr) { return new Button(type, parent); }

  ButtonType buttonType() const { return type_; }

  void setTitle(const QString& title, unsigned state = ControlStateNormal);
  QString titleForState(unsigned state) const;
  void setTitleColor(const QColor& color, unsigned state = ControlStateNormal);
  QColor titleColorForState(unsigned state) const;
  void setTitleShadowColor(const QColor& color, unsigned state = ControlStateNormal);
  void setImage(const Image& image, unsigned state = ControlStateNormal);
  Image imageForState(unsigned state) const;
  void setBackgroundImage(const Image& image, unsigned state = ControlStateNormal);
  Image backgroundImageForState(unsigned state) const;

  // What the button shows in its current state.
  QString currentTitle() const { return titleForState(state()); }
  QColor currentTitleColor() const { return titleColorForState(state()); }
  Image currentImage() const { return imageForState(state()); }
  Image currentBackgroundImage() const { return backgroundImageForState(state()); }

  // The exact entries, without falling back to the normal state.
  bool hasTitleFor(unsigned state) const { return titles_.count(state) != 0; }
  bool hasImageFor(unsigned state) const { return images_.count(state) != 0; }
  bool hasBackgroundImageFor(unsigned state) const { return backgrounds_.count(state) != 0; }

  Label* titleLabel() const { return titleLabel_; }
  ImageView* imageView() const { return imageView_; }

  EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(const EdgeInsets& insets);
  EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(const EdgeInsets& insets);
  EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(const EdgeInsets& insets);

  // Left, centre (default) or right placement of the content.
  void setContentHorizontalAlignment(Qt::Alignment alignment);
  Qt::Alignment contentHorizontalAlignment() const { return contentAlignment_; }
  void setContentMode(ContentMode mode);
  ContentMode contentMode() const { return contentMode_; }
  void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsImageWhenHighlighted_ = adjusts; stateChanged(); }
  bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
  void setShowsTouchWhenHighlighted(bool shows) { showsTouchWhenHighlighted_ = shows; }
  bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }

  QSize sizeThatFits(const QSize& size) const override;
  // The frames the title and the image get in the current state.
  QRect titleRect() const;
  QRect imageRect() const;

 protected:
  void stateChanged() override;
  void layoutSubviews() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  template <typename T>
  static T lookup(const std::map<unsigned, T>& map, unsigned state, const T& fallback);
  void refresh();
  void computeRects(QRect* imageRect, QRect* titleRect) const;

  ButtonType type_;
  std::map<unsigned, QString> titles_;
  std::map<unsigned, QColor> titleColors_;
  std::map<unsigned, QColor> shadowColors_;
  std::map<unsigned, Image> images_;
  std::map<unsigned, Image> backgrounds_;
  Label* titleLabel_;
  ImageView* imageView_;
  EdgeInsets contentInsets_, titleInsets_, imageInsets_;
  Qt::Alignment contentAlignment_ = Qt::AlignHCenter;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  bool adjustsImageWhenHighlighted_ = true;
  bool showsTouchWhenHighlighted_ = false;
};

}  // namespace ui
