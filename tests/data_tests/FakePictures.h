/*
 * Test doubles for pictures: FakePictureDecoder turns files written by its write helper into
 * FakePicture grids filled with '.', and FakePictureTools scales and redraws them as the media
 * code expects. Pictures travel as data::ImageRef, and fakePicture recovers the concrete grid. A
 * failed cast gives null, which compressImageWithPointSize labels "?" and redraw answers with
 * nullptr. The decodes and compressions counters are mutable so the const overrides can count
 * their calls.
 */
#pragma once
#include <atomic>
#include <cmath>
#include <sstream>
#include <string>

#include "data/ImageDecoder.h"
#include "data/PictureTools.h"
#include "platform/Files.h"

// Pictures for the media manager's tests: a grid of one-letter pixels with a
// scale, an orientation and a label saying where it came from.
struct FakePicture : data::Image {
  // The grid starts as width times height dots, with the product computed in std::size_t rather
  // than int.
  FakePicture(int w, int h, std::string l, double s = 1.0, int o = 0)
      : width(w),
        height(h),
        label(std::move(l)),
        pictureScale(s),
        pictureOrientation(o),
        pixels(static_cast<std::size_t>(w) * h, '.') {}
  int pixelWidth() const override { return width; }
  int pixelHeight() const override { return height; }
  double scale() const override { return pictureScale; }
  int orientation() const override { return pictureOrientation; }
  // Row-major index y * width + x, so x must lie in [0, width) and y in [0, height).
  char at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // The rows top first, "ab/cd" for a 2 x 2 grid.
  std::string rows() const {
    std::string out;
    for (int y = 0; y < height; ++y) {
      if (y) out += '/';
      out += pixels.substr(static_cast<std::size_t>(y) * width, width);
    }
    return out;
  }

  int width;
  int height;
  std::string label;
  double pictureScale;
  int pictureOrientation;
  std::string pixels;
};

inline const FakePicture* fakePicture(const data::ImageRef& image) {
  return dynamic_cast<const FakePicture*>(image.get());
}

// Files "PIC <width> <height> <label>" decode into pictures of that size.
class FakePictureDecoder : public data::ImageDecoder {
 public:
  // Writes the text decodeFile parses; decodeFile reads the label with >>, so only its first word
  // comes back.
  static bool write(const std::filesystem::path& file, int width, int height, const std::string& label) {
    return platform::writeFileAtomically(file,
                                         "PIC " + std::to_string(width) + " " + std::to_string(height) + " " + label);
  }
  data::ImageRef decodeFile(const std::filesystem::path& file) const override {
    ++decodes;
    auto bytes = platform::readWholeFile(file);
    // Unreadable files, or ones not starting with "PIC ", give null but are still counted in
    // decodes.
    if (!bytes || bytes->rfind("PIC ", 0) != 0) return nullptr;
    std::istringstream in(bytes->substr(4));
    int w = 0, h = 0;
    std::string label;
    in >> w >> h >> label;
    // A missing or non-positive size leaves w or h at 0 or below and gives null.
    if (w <= 0 || h <= 0) return nullptr;
    return std::make_shared<FakePicture>(w, h, label);
  }
  data::ImageRef imageNamed(const std::string& name) const override {
    return std::make_shared<FakePicture>(1, 1, "named:" + name);
  }
  mutable std::atomic<int> decodes{0};
};

// Scaling as the kit does it (fitted into the size times the screen's
// scale, kept when smaller) and a redraw that moves each pixel's centre
// through the transform.
class FakePictureTools : public data::PictureTools {
 public:
  data::ImageRef compressImageWithPointSize(const data::ImageRef& image, double width, double height) const override {
    ++compressions;
    // Sizes come in points and the pixel limits are them times screenScale: 100 x 50 points at
    // scale 2 gives 200 x 100.
    const double W = width * screenScale, H = height * screenScale;
    const double bw = image->pixelWidth(), bh = image->pixelHeight();
    // The image is returned unchanged only when both sides are strictly under the limits; a side
    // equal to its limit is still rescaled.
    if (bh < H && bw < W) return image;
    const double r = bw / bh;
    // A ratio wider than the limits fits the width, otherwise the height: 400 x 100 into 200 x 100
    // has r = 4 > 2, giving 200 x 50.
    const int tw = static_cast<int>(r > W / H ? W : H * r), th = static_cast<int>(r > W / H ? W / r : H);
    auto* source = fakePicture(image);
    // Each side is at least 1 pixel; the result has scale 1, keeps the orientation and is labelled
    // "scaled:" plus the source label.
    return std::make_shared<FakePicture>(std::max(1, tw), std::max(1, th),
                                         "scaled:" + (source ? source->label : std::string("?")), 1.0,
                                         image->orientation());
  }
  // Same arithmetic as compressImageWithPointSize on a size alone, so both report the same
  // dimensions; the orientation passes through.
  data::PictureSize compressedSizeWithPointSize(const data::PictureSize& picture, double width,
                                                double height) const override {
    const double W = width * screenScale, H = height * screenScale;
    const double bw = picture.pixelWidth, bh = picture.pixelHeight;
    if (bh < H && bw < W) return picture;
    const double r = bw / bh;
    const int tw = static_cast<int>(r > W / H ? W : H * r), th = static_cast<int>(r > W / H ? W / r : H);
    return {std::max(1, tw), std::max(1, th), picture.orientation};
  }
  data::ImageRef redraw(const data::ImageRef& image, const data::AffineTransform& t, int canvasWidth,
                        int canvasHeight) const override {
    auto* source = fakePicture(image);
    if (!source) return nullptr;
    auto canvas = std::make_shared<FakePicture>(canvasWidth, canvasHeight, "upright:" + source->label);
    for (int v = 0; v < source->height; ++v)
      for (int u = 0; u < source->width; ++u) {
        // Each source pixel's centre (u + 0.5, v + 0.5) is transformed and floored to a canvas
        // cell. Cells off the canvas are dropped, unhit cells stay '.', and a later pixel
        // overwrites an earlier one on the same cell.
        const int x = static_cast<int>(std::floor(t.x(u + 0.5, v + 0.5)));
        const int y = static_cast<int>(std::floor(t.y(u + 0.5, v + 0.5)));
        if (x >= 0 && x < canvasWidth && y >= 0 && y < canvasHeight)
          canvas->pixels[static_cast<std::size_t>(y) * canvasWidth + x] = source->at(u, v);
      }
    return canvas;
  }
  double mainScreenScale() const override { return screenScale; }

  // The factor both size methods multiply by, also returned by mainScreenScale.
  double screenScale = 2.0;
  // Counts only compressImageWithPointSize calls, not size computations.
  mutable int compressions = 0;
};
