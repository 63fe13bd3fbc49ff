#include "app/QtImageDecoder.h"

#include <QImageReader>
#include <QString>

namespace app {

namespace {
// Avatars are small; a file that claims more is not one.
constexpr int kMaxAllocationMegabytes = 64;
constexpr int kPlaceholderSide = 80;
}  // namespace

data::ImageRef QtImageDecoder::decodeFile(const std::filesystem::path& file) const {
  QImageReader reader(QString::fromStdString(file.string()));
  reader.setDecideFormatFromContent(true);
  reader.setAllocationLimit(kMaxAllocationMegabytes);
  QImage image = reader.read();
  if (image.isNull()) return nullptr;
  return std::make_shared<QtImage>(std::move(image));
}

data::ImageRef QtImageDecoder::imageNamed(const std::string& name) const {
  const QString base = QString::fromStdString(name);
  for (const QString& candidate : {":/images/" + base + ".png", ":/" + base + ".png"}) {
    QImage image(candidate);
    if (!image.isNull()) return std::make_shared<QtImage>(std::move(image));
  }
  QImage placeholder(kPlaceholderSide, kPlaceholderSide, QImage::Format_ARGB32);
  placeholder.fill(QColor(0xC8, 0xC8, 0xC8));
  return std::make_shared<QtImage>(std::move(placeholder));
}

}  // namespace app
