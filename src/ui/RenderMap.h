#pragma once
#include <QString>

#include "ui/EdgeInsets.h"
#include "ui/Image.h"

class QWidget;

namespace ui {

class ImageView;

// View helpers: a picture of a view, and background images laid into a view.

// The view drawn into an image of its size at the screen's scale.
Image renderToImage(QWidget* view);
// The named image, stretchable at half its width and height, in an image
// view the size of the view's bounds, below every other subview.
ImageView* addBackgroundImageWithImageName(QWidget* view, const QString& name);
// The same stretched across its width only (top cap 0), on top of the other
// subviews.
ImageView* addBackgroundImageWithImageWidth(QWidget* view, const QString& name);
// The named image unstretched, below every subview: for content mode 10 (top
// right) at the view's top-right corner, for any other mode with an all-zero
// frame (the mode is not given to the image view).
ImageView* addImageWithImageNameWithContentMode(QWidget* view, const QString& name, int contentMode);
// The named image resizable with the insets, sized to the view's bounds and
// resizing with it, below every subview.
ImageView* addBackgroundImageWithImageNameCapInsets(QWidget* view, const QString& name, const EdgeInsets& insets);

}  // namespace ui
