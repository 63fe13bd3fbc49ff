// Thumbnails of pictures and the upright redraw.
#include "data/MultimediaManager.h"
#include "data/UprightDrawing.h"

namespace data {

namespace {

bool sideways(int orientation) { return orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7; }

// The picture's size in pixels as it stands upright.
ThumbSize uprightPixels(const PictureSize& picture) {
  const double w = picture.pixelWidth, h = picture.pixelHeight;
  return sideways(picture.orientation) ? ThumbSize{h, w} : ThumbSize{w, h};
}

PictureSize sizeOf(const Image& image) { return {image.pixelWidth(), image.pixelHeight(), image.orientation()}; }

}  // namespace

void MultimediaManager::generateThumb(const ImageRef& image, const std::string& key) {
  if (!image) return;
  ImageRef thumb = s_.pictures.compressImageWithPointSize(image, kThumbSide, kThumbSide);
  if (!thumb) return;
  thumbs_.put(key, thumb);
  thumbSizes_.remove(key);
}

ImageRef MultimediaManager::decodeOnce(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  FileStamp stamp;
  stamp.size = std::filesystem::file_size(file, ec);
  if (ec) return nullptr;
  stamp.modified = std::filesystem::last_write_time(file, ec);
  if (ec) return nullptr;
  // Rows ask on every layout: a file that failed is not decoded again until it changes.
  const std::string key = file.string();
  if (undecodable_.get(key) == stamp) return nullptr;
  ImageRef image = s_.decoder.decodeFile(file);
  if (image)
    undecodable_.remove(key);
  else
    undecodable_.put(key, stamp);
  return image;
}

ImageRef MultimediaManager::getThumbWithFileID(const std::string& name) {
  if (auto cached = thumbs_.get(name)) return *cached;
  if (auto thumbFile = fileInFolder(kThumbPrefix + name)) {
    if (ImageRef thumb = decodeOnce(*thumbFile)) {
      thumbs_.put(name, thumb);
      return thumb;
    }
  }
  if (auto pictureFile = fileInFolder(name)) {
    if (ImageRef picture = decodeOnce(*pictureFile)) {
      if (ImageRef thumb = s_.pictures.compressImageWithPointSize(picture, kThumbSide, kThumbSide)) {
        thumbs_.put(name, thumb);
        return thumb;
      }
    }
  }
  return nullptr;
}

// The size is read from the files' headers: the thumbnail made from them
// would have this size, without decoding thousands of photographs to learn it.
ThumbSize MultimediaManager::getThumbSize(const std::string& name) {
  if (auto known = thumbSizes_.get(name)) return *known;
  std::optional<ThumbSize> size;
  if (auto cached = thumbs_.get(name)) {
    size = sizeOnScreen(sizeOf(**cached), (*cached)->scale());
  } else {
    size = thumbSizeFromHeaders(name);
  }
  if (!size) return kDefaultThumbSize;
  thumbSizes_.put(name, *size);
  return *size;
}

// The thumbnail `getThumbWithFileID` would make: the "thumb_" file as it is,
// else the picture fitted into the thumbnail's square (both decoded at scale 1).
std::optional<ThumbSize> MultimediaManager::thumbSizeFromHeaders(const std::string& name) const {
  std::error_code ec;
  if (auto thumbFile = fileInFolder(kThumbPrefix + name);
      thumbFile && std::filesystem::is_regular_file(*thumbFile, ec)) {
    if (auto thumb = s_.decoder.readSize(*thumbFile)) return sizeOnScreen(*thumb, 1.0);
  }
  if (auto pictureFile = fileInFolder(name); pictureFile && std::filesystem::is_regular_file(*pictureFile, ec)) {
    if (auto picture = s_.decoder.readSize(*pictureFile))
      return sizeOnScreen(s_.pictures.compressedSizeWithPointSize(*picture, kThumbSide, kThumbSide), 1.0);
  }
  return std::nullopt;
}

// The size in points times the picture's scale over the screen's: its
// pixels as the screen shows them, upright.
ThumbSize MultimediaManager::sizeOnScreen(const PictureSize& thumb, double thumbScale) const {
  const double scale = thumbScale > 0 ? thumbScale : 1.0;
  const double screen = s_.pictures.mainScreenScale() > 0 ? s_.pictures.mainScreenScale() : 1.0;
  const ThumbSize pixels = uprightPixels(thumb);
  return {pixels.width / scale * scale / screen, pixels.height / scale * scale / screen};
}

ImageRef MultimediaManager::fixOrientation(const ImageRef& image) const {
  if (!image) return nullptr;
  auto drawing = uprightDrawing(image->orientation(), image->pixelWidth(), image->pixelHeight());
  if (!drawing) return image;
  return s_.pictures.redraw(image, drawing->bitmapToCanvas, drawing->canvasWidth, drawing->canvasHeight);
}

}  // namespace data
