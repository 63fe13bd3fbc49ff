/*
 * Decodes picture files for the data layer through the received-pictures readers and wraps each
 * result in a QtImage; named pictures come from Qt resources, with a grey fallback. The fitted
 * path turns a point side into pixels using the scale taken at construction, then plans and runs
 * the decode. The plain, size-only and byte-limited reads call the same readers with the same
 * `true` flag and map an empty result to none.
 */
#include "app/QtImageDecoder.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/Device.h"
#include "ui/ReceivedPictures.h"

namespace app {

namespace {
constexpr int kPlaceholderSide = 80;
}  // namespace

QtImageDecoder::QtImageDecoder() : screenScale_(ui::Device::mainScreenScale()) {}

data::ImageRef QtImageDecoder::decodeFileFitted(const std::filesystem::path& file, double side) const {
  return planFileFitted(file, side).decode();
}

data::PlannedDecode QtImageDecoder::planFileFitted(const std::filesystem::path& file, double side) const {
  // Points become pixels rounded up, at least 1: side 40.2 at scale 2 gives ceil(80.4) = 81, and
  // side 0 gives 1.
  const int pixels = std::max(1, static_cast<int>(std::ceil(side * screenScale_)));
  // A square box bounds the longer side, and the plan's large() flag goes out beside the decode.
  auto planned = std::make_shared<const ui::receivedpictures::PlannedDecode>(
      ui::receivedpictures::plan(QString::fromStdString(file.string()), true, QSize(pixels, pixels)));
  // The decode holds what it needs of the plan, not the decoder.
  return {planned->large(), [planned]() -> data::ImageRef {
            QImage image = planned->run();
            // A failed decode gives nullptr rather than an empty image.
            if (image.isNull()) return nullptr;
            return std::make_shared<QtImage>(std::move(image));
          }};
}

data::ImageRef QtImageDecoder::decodeFile(const std::filesystem::path& file) const {
  // Avatars and received pictures: only the formats a picture from
  // another person may take, within the allocation limit, turned upright.
  QImage image = ui::receivedpictures::read(QString::fromStdString(file.string()), true);
  if (image.isNull()) return nullptr;
  return std::make_shared<QtImage>(std::move(image));
}

std::optional<data::PictureSize> QtImageDecoder::readSize(const std::filesystem::path& file) const {
  const QSize size = ui::receivedpictures::sizeOf(QString::fromStdString(file.string()), true);
  if (size.isEmpty()) return std::nullopt;
  // Orientation is 0 because the size given is already the one seen.
  return data::PictureSize{size.width(), size.height(), 0};
}

data::SizeWithin QtImageDecoder::readSizeWithin(const std::filesystem::path& file, std::uint64_t bytes) const {
  // Clamps the byte count to qint64's maximum so a very large uint64 does not turn negative.
  const qint64 limit = static_cast<qint64>(std::min<std::uint64_t>(bytes, std::numeric_limits<qint64>::max()));
  const auto read = ui::receivedpictures::sizeWithin(QString::fromStdString(file.string()), limit, true);
  // pastLimit is passed through only when no size came back; a found size reports false.
  if (read.size.isEmpty()) return {std::nullopt, read.pastLimit};
  return {data::PictureSize{read.size.width(), read.size.height(), 0}, false};
}

data::ImageRef QtImageDecoder::imageNamed(const std::string& name) const {
  const QString base = QString::fromStdString(name);
  // Tried in order, first the images prefix and then the resource root; the first that loads is
  // used.
  for (const QString& candidate : {":/images/" + base + ".png", ":/" + base + ".png"}) {
    QImage image(candidate);
    if (!image.isNull()) return std::make_shared<QtImage>(std::move(image));
  }
  // An 80-pixel grey square, so every name yields an image.
  QImage placeholder(kPlaceholderSide, kPlaceholderSide, QImage::Format_ARGB32);
  placeholder.fill(QColor(0xC8, 0xC8, 0xC8));
  return std::make_shared<QtImage>(std::move(placeholder));
}

}  // namespace app
