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
        tellThumbListeners(name);
      });
  return nullptr;
}

void MultimediaManager::tellThumbListeners(const std::string& name) {
  std::erase_if(thumbListeners_, [](const auto& listener) { return listener.expired(); });
  for (const auto& weak : std::vector(thumbListeners_))
    if (auto listener = weak.lock()) (*listener)(name);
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
    // Rows are measured at every layout: a file that gave no size is not
    // read again until it comes, goes or changes.
    const NoSize stamp = stampsOfThumbFiles(name);
    if (noSizes_.get(name) == stamp || measuringSizes_.contains(name)) return kDefaultThumbSize;
    // The main thread reads only the start of the file (a header is rarely
    // longer); a header that goes on past it is read on the pool, and the
    // row learns its size then, as it learns of its thumbnail.
    const auto file = fileInFolder(name);
    const SizeWithin read =
        headerSize(s_.decoder, file, s_.pool ? std::optional(kSizeBytesOnMainThread) : std::nullopt);
    if (read.unfinished) {
      measureOnPool(name, *file, stamp);
      return kDefaultThumbSize;
    }
    size = thumbSizeOf(read.size);
    if (!size) noSizes_.put(name, stamp);
  }
  if (!size) return kDefaultThumbSize;
  noSizes_.remove(name);
  thumbSizes_.put(name, *size);
  return *size;
}

void MultimediaManager::measureOnPool(const std::string& name, const std::filesystem::path& file,
                                      const NoSize& stamp) {
  measuringSizes_.insert(name);
  auto read = std::make_shared<SizeWithin>();
  s_.pool->run([decoder = &s_.decoder, file, read] { *read = headerSize(*decoder, file, std::nullopt); },
               [this, alive = std::weak_ptr<char>(alive_), name, stamp, read] {
                 if (alive.expired()) return;
                 measuringSizes_.erase(name);
                 // A thumbnail cached meanwhile tells the size itself.
                 if (currentThumb(name, std::nullopt)) return;
                 // A file changed meanwhile is not the one read: the row,
                 // told, measures it again.
                 if (stampsOfThumbFiles(name) != stamp) {
                   tellThumbListeners(name);
                   return;
                 }
                 const auto size = thumbSizeOf(read->size);
                 if (!size) {
                   noSizes_.put(name, stamp);
                   return;
                 }
                 noSizes_.remove(name);
                 thumbSizes_.put(name, *size);
                 tellThumbListeners(name);
               });
}

MultimediaManager::NoSize MultimediaManager::stampsOfThumbFiles(const std::string& name) const {
  const auto file = fileInFolder(name);
  return file ? stampOf<FileStamp>(*file) : std::nullopt;
}

// The size of the picture `getThumbWithFileID` would make the thumbnail from.
SizeWithin MultimediaManager::headerSize(const ImageDecoder& decoder, const std::optional<std::filesystem::path>& file,
                                         std::optional<std::uint64_t> bytes) {
  std::error_code ec;
  if (!file || !std::filesystem::is_regular_file(*file, ec)) return {};
  return bytes ? decoder.readSizeWithin(*file, *bytes) : SizeWithin{decoder.readSize(*file), false};
}

// The thumbnail `getThumbWithFileID` would make: the picture fitted into the
// thumbnail's square (decoded at scale 1).
std::optional<ThumbSize> MultimediaManager::thumbSizeOf(const std::optional<PictureSize>& picture) const {
  if (picture)
    return sizeOnScreen(s_.pictures.compressedSizeWithPointSize(*picture, kThumbSide, kThumbSide), 1.0);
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
