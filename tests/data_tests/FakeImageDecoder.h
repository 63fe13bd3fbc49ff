#pragma once
#include <atomic>
#include <string>

#include "data/ImageDecoder.h"
#include "platform/Files.h"

// Pictures for tests: a file decodes when its bytes start with "IMG:"; the
// rest of the bytes become the picture's label.
struct FakeImage : data::Image {
  explicit FakeImage(std::string l) : label(std::move(l)) {}
  int pixelWidth() const override { return 1; }
  int pixelHeight() const override { return 1; }
  std::string label;
};

class FakeImageDecoder : public data::ImageDecoder {
 public:
  data::ImageRef decodeFile(const std::filesystem::path& file) const override {
    ++decodes;
    auto bytes = platform::readWholeFile(file);
    if (!bytes || bytes->rfind("IMG:", 0) != 0) return nullptr;
    return std::make_shared<FakeImage>(bytes->substr(4));
  }
  data::ImageRef imageNamed(const std::string& name) const override { return std::make_shared<FakeImage>("named:" + name); }

  static std::string labelOf(const data::ImageRef& image) {
    auto* fake = dynamic_cast<const FakeImage*>(image.get());
    return fake ? fake->label : std::string("<none>");
  }
  mutable std::atomic<int> decodes{0};
};
