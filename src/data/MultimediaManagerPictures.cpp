// Thumbnails of pictures and the upright redraw.
#include "data/MultimediaManager.h"
#include "data/UprightDrawing.h"

namespace data {

namespace {

bool sideways(int orientation) { return orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7; }

// The picture's size in pixels as it stands upright.
ThumbSize uprightPixels(const Image& image) {
  const double w = image.pixelWidth(), h = image.pixelHeight();
  return sideways(image.orientation()) ? ThumbSize{h, w} : ThumbSize{w, h};
}

}  // namespace

void MultimediaManager::generateThumb(const ImageRef& image, const std::string& key) {
  if (!image) return;
  ImageRef thumb = s_.pictures.compressImageWithPointSize(image, kThumbSide, kThumbSide);
  if (!thumb) return;
  thumbs_.put(key, thumb);
  thumbSizes_.remove(key);
}

ImageRef MultimediaManager::getThumbWithFileID(const std::string& name) {
  if (auto cached = thumbs_.get(name)) return *cached;
  std::error_code ec;
  if (auto thumbFile = fileInFolder(kThumbPrefix + name);
      thumbFile && std::filesystem::is_regular_file(*thumbFile, ec)) {
    if (ImageRef thumb = s_.decoder.decodeFile(*thumbFile)) {
      thumbs_.put(name, thumb);
      return thumb;
    }
  }
  if (auto pictureFile = fileInFolder(name); pictureFile && std::filesystem::is_regular_file(*pictureFile, ec)) {
    if (ImageRef picture = s_.decoder.decodeFile(*pictureFile)) {
      if (ImageRef thumb = s_.pictures.compressImageWithPointSize(picture, kThumbSide, kThumbSide)) {
        thumbs_.put(name, thumb);
        return thumb;
      }
    }
  }
  return nullptr;
}

ThumbSize MultimediaManager::getThumbSize(const std::string& name) {
  if (auto known = thumbSizes_.get(name)) return *known;
  ImageRef thumb = getThumbWithFileID(name);
  if (!thumb) return kDefaultThumbSize;
  // The size in points times the picture's scale over the screen's: its
  // pixels as the screen shows them.
  const double scale = thumb->scale() > 0 ? thumb->scale() : 1.0;
  const double screen = s_.pictures.mainScreenScale() > 0 ? s_.pictures.mainScreenScale() : 1.0;
  const ThumbSize pixels = uprightPixels(*thumb);
  const ThumbSize size{pixels.width / scale * scale / screen, pixels.height / scale * scale / screen};
  thumbSizes_.put(name, size);
  return size;
}

ImageRef MultimediaManager::fixOrientation(const ImageRef& image) const {
  if (!image) return nullptr;
  auto drawing = uprightDrawing(image->orientation(), image->pixelWidth(), image->pixelHeight());
  if (!drawing) return image;
  return s_.pictures.redraw(image, drawing->bitmapToCanvas, drawing->canvasWidth, drawing->canvasHeight);
}

}  // namespace data
