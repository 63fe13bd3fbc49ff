// Thumbnails of pictures and the upright redraw.
#include "data/MultimediaManager.h"

#include <system_error>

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
  thumbs_.put(key, Thumb{thumb, std::nullopt});
  thumbSizes_.remove(key);
}

namespace {

// The stamp of a regular file; nothing for anything else.
template <typename Stamp>
std::optional<Stamp> stampOf(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  Stamp stamp;
  stamp.size = std::filesystem::file_size(file, ec);
  if (ec) return std::nullopt;
  stamp.modified = std::filesystem::last_write_time(file, ec);
  if (ec) return std::nullopt;
  return stamp;
}

}  // namespace

std::optional<std::pair<std::filesystem::path, MultimediaManager::FileStamp>> MultimediaManager::thumbSource(
    const std::string& name, std::optional<std::uint64_t> wholeSize, bool* anyFile) {
  *anyFile = false;
  const auto file = fileInFolder(name);
  if (!file) return std::nullopt;
  auto stamp = stampOf<FileStamp>(*file);
  // A file shorter than the picture is not the picture yet.
  if (!stamp || (wholeSize && stamp->size < *wholeSize)) return std::nullopt;
  *anyFile = true;
  // Rows ask on every layout: a file that failed is not decoded again until it changes.
  if (undecodable_.get(file->string()) == *stamp) return std::nullopt;
  return std::make_pair(*file, *stamp);
}

ImageRef MultimediaManager::currentThumb(const std::string& name, std::optional<std::uint64_t> wholeSize) {
  auto cached = thumbs_.get(name);
  if (!cached) return nullptr;
  if (!cached->source) return cached->image;
  // Made from the file as it was: once the file is another (a download put
  // in place, a picture replaced) or gone, the thumbnail is not its.
  const auto file = fileInFolder(name);
  const auto stamp = file ? stampOf<FileStamp>(*file) : std::nullopt;
  if (stamp != cached->source) {
    thumbs_.remove(name);
    thumbSizes_.remove(name);
    return nullptr;
  }
  // Made from a file taken as it was, which is short of the picture.
  if (wholeSize && stamp->size < *wholeSize) return nullptr;
  return cached->image;
}

ImageRef MultimediaManager::getThumbWithFileID(const std::string& name, std::optional<std::uint64_t> wholeSize) {
  if (ImageRef cached = currentThumb(name, wholeSize)) return cached;
  if (!s_.pool || decodingThumbs_.contains(name)) return nullptr;
  bool anyFile = false;
  auto source = thumbSource(name, wholeSize, &anyFile);
  if (!source) return nullptr;
  decodingThumbs_.insert(name);
  struct Outcome {
    ImageRef picture;
    bool failed = false;
  };
  auto outcome = std::make_shared<Outcome>();
  // Decoded at the thumbnail's size: a photo of any size costs its
  // thumbnail's pixels. The file's header is read on the pool; a decode too
  // large to run beside others (a progressive photo) waits in the queue of
  // large decodes, and the pool's thread goes on.
  platform::runPlanned(
      *s_.pool, s_.largeDecodes, platform::LargeDecodeQueue::Asker::Rows,
      [decoder = &s_.decoder, file = source->first, outcome]() -> platform::PlannedWork {
        PlannedDecode planned = decoder->planFileFitted(file, kThumbSide);
        if (planned.large) {
          return {true, [outcome, decode = std::move(planned.decode)] {
                    outcome->picture = decode();
                    outcome->failed = !outcome->picture;
                  }};
        }
        outcome->picture = planned.decode();
        outcome->failed = !outcome->picture;
        return {};
      },
      [this, alive = std::weak_ptr<char>(alive_), name, source = *source, outcome] {
        if (alive.expired()) return;
        decodingThumbs_.erase(name);
        if (outcome->failed) undecodable_.put(source.first.string(), source.second);
        ImageRef thumb =
            outcome->picture ? s_.pictures.compressImageWithPointSize(outcome->picture, kThumbSide, kThumbSide) : nullptr;
        if (!thumb) return;
        // It stands for the file as it was before the decode read it.
        thumbs_.put(name, Thumb{thumb, source.second});
        thumbSizes_.remove(name);
        std::erase_if(thumbListeners_, [](const auto& listener) { return listener.expired(); });
        for (const auto& weak : std::vector(thumbListeners_))
          if (auto listener = weak.lock()) (*listener)(name);
      });
  return nullptr;
}

MultimediaManager::ThumbState MultimediaManager::thumbState(const std::string& name,
                                                            std::optional<std::uint64_t> wholeSize) {
  if (currentThumb(name, wholeSize)) return ThumbState::Ready;
  bool anyFile = false;
  const bool decodable = thumbSource(name, wholeSize, &anyFile).has_value();
  // Without a whole file there is nothing to show.
  if (!anyFile) return ThumbState::Absent;
  if (decodingThumbs_.contains(name) || (decodable && s_.pool)) return ThumbState::Decoding;
  return ThumbState::Undecodable;
}

std::shared_ptr<void> MultimediaManager::listenForThumbnails(ThumbListener listener) {
  auto held = std::make_shared<ThumbListener>(std::move(listener));
  thumbListeners_.push_back(held);
  return held;
}

// The size is read from the files' headers: the thumbnail made from them
// would have this size, without decoding thousands of photographs to learn it.
ThumbSize MultimediaManager::getThumbSize(const std::string& name) {
  if (auto known = thumbSizes_.get(name)) return *known;
  std::optional<ThumbSize> size;
  if (ImageRef cached = currentThumb(name, std::nullopt)) {
    size = sizeOnScreen(sizeOf(*cached), cached->scale());
  } else {
    // Rows are measured at every layout: files that gave no size are not
    // read again until one of them comes, goes or changes.
    const NoSize stamps = stampsOfThumbFiles(name);
    if (noSizes_.get(name) == stamps) return kDefaultThumbSize;
    size = thumbSizeFromHeaders(name);
    if (!size) noSizes_.put(name, stamps);
  }
  if (!size) return kDefaultThumbSize;
  noSizes_.remove(name);
  thumbSizes_.put(name, *size);
  return *size;
}

MultimediaManager::NoSize MultimediaManager::stampsOfThumbFiles(const std::string& name) const {
  const auto file = fileInFolder(name);
  return file ? stampOf<FileStamp>(*file) : std::nullopt;
}

// The thumbnail `getThumbWithFileID` would make: the picture fitted into the
// thumbnail's square (decoded at scale 1).
std::optional<ThumbSize> MultimediaManager::thumbSizeFromHeaders(const std::string& name) const {
  std::error_code ec;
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
