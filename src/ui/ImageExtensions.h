#pragma once
#include <QColor>
#include <QRectF>
#include <QSizeF>

#include "ui/Image.h"

namespace ui {

// Image helpers the screens use to make, tint, scale, crop, turn upright and
// round pictures. Each returns a new image (or, where said, the receiver);
// none keeps state. Resizing keeps the picture's transparency and its
// orientation: a photo taken sideways still shows upright after a resize.

// A 1 x 1 image of the colour (two names for the same operation).
Image imageFromColor(const QColor& color);
Image imageWithColor(const QColor& color);
// The image's shape filled with the colour.
Image tintedImageWithColor(const Image& image, const QColor& color);
// The same for a named image; a null image when the name has none.
Image imageForName(const QString& name, const QColor& color);

// Drawn stretched to `size` points at scale 1.
Image scaleToSizeUseUIGraphics(const Image& image, const QSizeF& size);
// Redrawn at `size` pixels (w x h as stored), then turned upright, so a
// sideways picture comes out h x w.
Image scaleToSize(const Image& image, const QSizeF& size);
// Fitted into `size` pixels keeping its aspect; the receiver itself when it
// is already smaller in both directions.
Image compressImageWithPixelSize(const Image& image, const QSizeF& size);
// The same for a size in points (times the screen's scale).
Image compressImageWithPointSize(const Image& image, const QSizeF& size);
// The bitmap size those two give a bitmap of `bitmap` pixels, for a box of
// `size` pixels / points.
QSize compressedPixelSize(const QSize& bitmap, const QSizeF& size);
QSize compressedPixelSizeForPoints(const QSize& bitmap, const QSizeF& size);
// A centre crop with the size's aspect, drawn at the size.
Image generatePhotoThumbnailWithSize(const Image& image, const QSizeF& size);
// Scaled to fill the size and centre-cropped; null (and logged) when no
// image results.
Image imageByScalingAndCroppingForSize(const Image& image, const QSizeF& size);
// The part of the stored bitmap inside the rectangle (pixels).
Image croppedImage(const Image& image, const QRectF& pixels);
// Upright, its long side at most the larger of its point width and height.
Image fixRotation(const Image& image);
// Upright at its point size; the receiver itself when already upright.
Image fixOrientation(const Image& image);
// Clipped to a rounded rectangle of radius half its width (a square becomes
// a circle).
Image makeImageRounded(const Image& image);

}  // namespace ui
