#pragma once
#include <QImage>

#include "data/ImageDecoder.h"

namespace app {

// A picture decoded by Qt, handed through the data layer as it is: its
// bitmap, scale and orientation (up unless made otherwise).
class QtImage : public data::Image {
 public:
  explicit QtImage(QImage image, double scale = 1.0, int orientation = 0)
      : image_(std::move(image)), scale_(scale), orientation_(orientation) {}
  int pixelWidth() const override { return image_.width(); }
  int pixelHeight() const override { return image_.height(); }
  double scale() const override { return scale_; }
  int orientation() const override { return orientation_; }
  const QImage& image() const { return image_; }

 private:
  QImage image_;
  double scale_;
  int orientation_;
};

// Decodes pictures with Qt's image readers (safe on any thread). The
// application's named pictures come from the resources; a name without a
// picture gives a plain grey placeholder, so the default avatar is never
// missing.
class QtImageDecoder : public data::ImageDecoder {
 public:
  // Takes the screen's scale now (main thread): decodes on the pool fit
  // pictures to its pixels.
  QtImageDecoder();
  // The picture turned upright as its file says (a photograph's EXIF
  // orientation applied), so its size is the size it is seen at.
  data::ImageRef decodeFile(const std::filesystem::path& file) const override;
  // The same, decoded at most `side` points of the screen on its longer side.
  data::ImageRef decodeFileFitted(const std::filesystem::path& file, double side) const override;
  // The same, planned from the header: large for a progressive photo that
  // keeps its whole image, or a header that does not tell.
  data::PlannedDecode planFileFitted(const std::filesystem::path& file, double side) const override;
  // The same size from the file's header, the pixels left undecoded.
  std::optional<data::PictureSize> readSize(const std::filesystem::path& file) const override;
  // The same from the file's first `bytes` bytes at most.
  data::SizeWithin readSizeWithin(const std::filesystem::path& file, std::uint64_t bytes) const override;
  data::ImageRef imageNamed(const std::string& name) const override;

 private:
  double screenScale_ = 1.0;
};

}  // namespace app
