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
  thumbs_.put(key, thumb);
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

std::vector<std::pair<std::filesystem::path, MultimediaManager::FileStamp>> MultimediaManager::thumbSources(
    const std::string& name, bool* anyFile) {
  std::vector<std::pair<std::filesystem::path, FileStamp>> sources;
  *anyFile = false;
  const ThumbFiles files = thumbFilesOf(name);
  for (const auto& file : {files.thumb, files.picture}) {
    if (!file) continue;
    auto stamp = stampOf<FileStamp>(*file);
    if (!stamp) continue;
    *anyFile = true;
    // Rows ask on every layout: a file that failed is not decoded again until it changes.
    if (undecodable_.get(file->string()) == *stamp) continue;
    sources.emplace_back(*file, *stamp);
  }
  return sources;
}

ImageRef MultimediaManager::getThumbWithFileID(const std::string& name) {
  if (auto cached = thumbs_.get(name)) return *cached;
  if (!s_.pool || decodingThumbs_.contains(name)) return nullptr;
  bool anyFile = false;
  auto sources = thumbSources(name, &anyFile);
  if (sources.empty()) return nullptr;
  decodingThumbs_.insert(name);
  struct Outcome {
    ImageRef picture;
    std::vector<std::pair<std::string, FileStamp>> failed;
  };
  auto outcome = std::make_shared<Outcome>();
  // Decoded at the thumbnail's size: a photo of any size costs its
  // thumbnail's pixels. Each file's header is read on the pool; a decode too
  // large to run beside others (a progressive photo) waits in the queue of
  // large decodes, with the files after it, and the pool's thread goes on.
  platform::runPlanned(
      *s_.pool, s_.largeDecodes, platform::LargeDecodeQueue::Asker::Rows,
      [decoder = &s_.decoder, sources, outcome]() -> platform::PlannedWork {
        for (std::size_t i = 0; i < sources.size(); ++i) {
          const auto& [file, stamp] = sources[i];
          PlannedDecode planned = decoder->planFileFitted(file, kThumbSide);
          if (planned.large) {
            return {true, [decoder, sources, outcome, i, first = std::move(planned.decode)] {
                      for (std::size_t j = i; j < sources.size(); ++j) {
                        const auto& [later, laterStamp] = sources[j];
                        if ((outcome->picture = j == i ? first() : decoder->decodeFileFitted(later, kThumbSide)))
                          return;
                        outcome->failed.emplace_back(later.string(), laterStamp);
                      }
                    }};
          }
          if ((outcome->picture = planned.decode())) return {};
          outcome->failed.emplace_back(file.string(), stamp);
        }
        return {};
      },
      [this, alive = std::weak_ptr<char>(alive_), name, outcome] {
        if (alive.expired()) return;
        decodingThumbs_.erase(name);
        for (const auto& [path, stamp] : outcome->failed) undecodable_.put(path, stamp);
        ImageRef thumb =
            outcome->picture ? s_.pictures.compressImageWithPointSize(outcome->picture, kThumbSide, kThumbSide) : nullptr;
        if (!thumb) return;
        thumbs_.put(name, thumb);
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

MultimediaManager::ThumbState MultimediaManager::thumbState(const std::string& name) {
  if (thumbs_.get(name)) return ThumbState::Ready;
  if (decodingThumbs_.contains(name)) return ThumbState::Decoding;
  bool anyFile = false;
  const bool decodable = !thumbSources(name, &anyFile).empty();
  if (decodable && s_.pool) return ThumbState::Decoding;
  return anyFile ? ThumbState::Undecodable : ThumbState::Absent;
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
  if (auto cached = thumbs_.get(name)) {
    size = sizeOnScreen(sizeOf(**cached), (*cached)->scale());
  } else {
    // Rows are measured at every layout: files that gave no size are not
    // read again until one of them comes, goes or changes.
    const NoSize stamps = stampsOfThumbFiles(name);
    if (noSizes_.get(name) == stamps || measuringSizes_.contains(name)) return kDefaultThumbSize;
    // The main thread reads only the start of each file (a header is
    // rarely longer); a header that goes on past it is read on the pool,
    // and the row learns its size then, as it learns of its thumbnail.
    const ThumbFiles files = thumbFilesOf(name);
    const HeaderSizes read =
        headerSizes(s_.decoder, files, s_.pool ? std::optional(kSizeBytesOnMainThread) : std::nullopt);
    if (read.unfinished) {
      measureOnPool(name, files, stamps);
      return kDefaultThumbSize;
    }
    size = thumbSizeOf(read);
    if (!size) noSizes_.put(name, stamps);
  }
  if (!size) return kDefaultThumbSize;
  noSizes_.remove(name);
  thumbSizes_.put(name, *size);
  return *size;
}

void MultimediaManager::measureOnPool(const std::string& name, const ThumbFiles& files, const NoSize& stamps) {
  measuringSizes_.insert(name);
  auto read = std::make_shared<HeaderSizes>();
  s_.pool->run([decoder = &s_.decoder, files, read] { *read = headerSizes(*decoder, files, std::nullopt); },
               [this, alive = std::weak_ptr<char>(alive_), name, stamps, read] {
                 if (alive.expired()) return;
                 measuringSizes_.erase(name);
                 // A thumbnail cached meanwhile tells the size itself.
                 if (thumbs_.get(name)) return;
                 const auto size = thumbSizeOf(*read);
                 if (!size) {
                   noSizes_.put(name, stamps);
                   return;
                 }
                 noSizes_.remove(name);
                 thumbSizes_.put(name, *size);
                 tellThumbListeners(name);
               });
}

MultimediaManager::NoSize MultimediaManager::stampsOfThumbFiles(const std::string& name) const {
  NoSize stamps;
  const ThumbFiles files = thumbFilesOf(name);
  if (files.thumb) stamps.thumb = stampOf<FileStamp>(*files.thumb);
  if (files.picture) stamps.picture = stampOf<FileStamp>(*files.picture);
  return stamps;
}

// The sizes `getThumbWithFileID` would make the thumbnail from: the
// "thumb_" file's as it is, else the picture's.
MultimediaManager::HeaderSizes MultimediaManager::headerSizes(const ImageDecoder& decoder, const ThumbFiles& files,
                                                              std::optional<std::uint64_t> bytes) {
  const auto read = [&](const std::optional<std::filesystem::path>& file) -> SizeWithin {
    std::error_code ec;
    if (!file || !std::filesystem::is_regular_file(*file, ec)) return {};
    return bytes ? decoder.readSizeWithin(*file, *bytes) : SizeWithin{decoder.readSize(*file), false};
  };
  HeaderSizes sizes;
  const SizeWithin thumb = read(files.thumb);
  sizes.thumb = thumb.size;
  sizes.unfinished = thumb.unfinished;
  if (thumb.size || thumb.unfinished) return sizes;
  const SizeWithin picture = read(files.picture);
  sizes.picture = picture.size;
  sizes.unfinished = picture.unfinished;
  return sizes;
}

// The "thumb_" file is shown as it is, the picture fitted into the
// thumbnail's square (both decoded at scale 1).
std::optional<ThumbSize> MultimediaManager::thumbSizeOf(const HeaderSizes& sizes) const {
  if (sizes.thumb) return sizeOnScreen(*sizes.thumb, 1.0);
  if (sizes.picture)
    return sizeOnScreen(s_.pictures.compressedSizeWithPointSize(*sizes.picture, kThumbSide, kThumbSide), 1.0);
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
