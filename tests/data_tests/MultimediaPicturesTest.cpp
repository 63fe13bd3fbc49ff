#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "data/UprightDrawing.h"

using namespace mediatest;
using data::ThumbSize;

namespace {

class MultimediaPicturesTest : public MediaTest {
 protected:
  std::string labelOf(const data::ImageRef& image) {
    auto* picture = fakePicture(image);
    return picture ? picture->label : "<none>";
  }
  // The thumbnail of a name once its decoding on the pool has run.
  data::ImageRef thumbOf(const std::string& name) {
    manager.getThumbWithFileID(name);
    world.loop.runUntilIdle();
    return manager.getThumbWithFileID(name);
  }
};

std::shared_ptr<FakePicture> grid(int w, int h, const std::string& pixels, int orientation) {
  auto picture = std::make_shared<FakePicture>(w, h, "grid", 1.0, orientation);
  picture->pixels = pixels;
  return picture;
}

}  // namespace

TEST_F(MultimediaPicturesTest, ThumbnailsComeFromTheCacheElseFromThePictureItself) {
  EXPECT_EQ(thumbOf("p.jpg"), nullptr);
  EXPECT_EQ(manager.thumbState("p.jpg"), data::MultimediaManager::ThumbState::Absent);

  FakePictureDecoder::write(fileFolder() / "p.jpg", 600, 400, "picture");
  // Decoded on the pool, never while the rows ask: meanwhile it is being decoded.
  std::vector<std::string> ready;
  auto token = manager.listenForThumbnails([&](const std::string& name) { ready.push_back(name); });
  EXPECT_EQ(manager.getThumbWithFileID("p.jpg"), nullptr);
  EXPECT_EQ(manager.getThumbWithFileID("p.jpg"), nullptr);
  EXPECT_EQ(manager.thumbState("p.jpg"), data::MultimediaManager::ThumbState::Decoding);
  EXPECT_EQ(decoder.decodes, 0);
  world.loop.runUntilIdle();
  EXPECT_EQ(ready, std::vector<std::string>{"p.jpg"});
  EXPECT_EQ(decoder.decodes, 1) << "asked twice, decoded once";
  EXPECT_EQ(labelOf(manager.getThumbWithFileID("p.jpg")), "scaled:picture");
  EXPECT_EQ(manager.thumbState("p.jpg"), data::MultimediaManager::ThumbState::Ready);

  // A "thumb_" file beside a picture is none of the program's: the picture's own file is read.
  FakePictureDecoder::write(fileFolder() / "q.jpg", 600, 400, "picture");
  FakePictureDecoder::write(fileFolder() / "thumb_q.jpg", 150, 100, "thumbfile");
  EXPECT_EQ(labelOf(thumbOf("q.jpg")), "scaled:picture");
  // Alone, it makes no thumbnail: the picture is still to be fetched.
  FakePictureDecoder::write(fileFolder() / "thumb_z.jpg", 150, 100, "thumbfile");
  EXPECT_EQ(thumbOf("z.jpg"), nullptr);
  EXPECT_EQ(manager.thumbState("z.jpg"), data::MultimediaManager::ThumbState::Absent);

  manager.generateThumb(std::make_shared<FakePicture>(40, 30, "generated"), "q.jpg");
  EXPECT_EQ(labelOf(manager.getThumbWithFileID("q.jpg")), "generated");  // small: kept as it is

  // Once made, the thumbnail comes from memory: the files are not read again.
  const int decodes = decoder.decodes;
  thumbOf("p.jpg");
  thumbOf("q.jpg");
  EXPECT_EQ(decoder.decodes, decodes);

  EXPECT_EQ(thumbOf("../alice/File/p.jpg"), nullptr);
  // A file that does not decode is no missing picture.
  platform::writeFileAtomically(fileFolder() / "s.jpg", "garbage");
  EXPECT_EQ(thumbOf("s.jpg"), nullptr);
  EXPECT_EQ(manager.thumbState("s.jpg"), data::MultimediaManager::ThumbState::Undecodable);
}

TEST_F(MultimediaPicturesTest, ThumbnailSizesAreInPointsOfTheScreen) {
  pictures.screenScale = 2;
  EXPECT_EQ(manager.getThumbSize("none.jpg"), (ThumbSize{68, 50}));
  FakePictureDecoder::write(fileFolder() / "wide.jpg", 1200, 400, "wide");
  EXPECT_EQ(manager.getThumbSize("wide.jpg"), (ThumbSize{150, 50}));  // 300 x 100 pixels
  FakePictureDecoder::write(fileFolder() / "thumb_t.jpg", 150, 100, "t");
  EXPECT_EQ(manager.getThumbSize("t.jpg"), (ThumbSize{68, 50})) << "a \"thumb_\" file is not read";
  FakePictureDecoder::write(fileFolder() / "t.jpg", 150, 100, "t");
  EXPECT_EQ(manager.getThumbSize("t.jpg"), (ThumbSize{75, 50}));
  // A sideways picture measures upright.
  manager.generateThumb(std::make_shared<FakePicture>(100, 60, "side", 1.0, 3), "side.jpg");
  EXPECT_EQ(manager.getThumbSize("side.jpg"), (ThumbSize{30, 50}));
  // A new thumbnail under a name replaces the size known for it.
  manager.generateThumb(std::make_shared<FakePicture>(20, 10, "new"), "t.jpg");
  EXPECT_EQ(manager.getThumbSize("t.jpg"), (ThumbSize{10, 5}));
  // Sizes are remembered: measuring again reads no file.
  const int decodes = decoder.decodes;
  manager.getThumbSize("wide.jpg");
  EXPECT_EQ(decoder.decodes, decodes);
}

// A thumbnail stands for its file as it was decoded: once the file is
// another (a download put in place over what was there) or gone, the
// thumbnail is made again from what is there, once.
TEST_F(MultimediaPicturesTest, AThumbnailIsMadeAgainWhenItsFileChangesAndGoesWithIt) {
  FakePictureDecoder::write(fileFolder() / "c.jpg", 300, 200, "first");
  EXPECT_EQ(labelOf(thumbOf("c.jpg")), "scaled:first");
  const int decodes = decoder.decodes;
  FakePictureDecoder::write(fileFolder() / "c.jpg", 600, 400, "second");
  EXPECT_EQ(manager.getThumbWithFileID("c.jpg"), nullptr) << "the first one is not shown for the second file";
  EXPECT_EQ(manager.thumbState("c.jpg"), data::MultimediaManager::ThumbState::Decoding);
  world.loop.runUntilIdle();
  EXPECT_EQ(labelOf(manager.getThumbWithFileID("c.jpg")), "scaled:second");
  EXPECT_EQ(manager.getThumbSize("c.jpg"), (ThumbSize{150, 100}));
  EXPECT_EQ(decoder.decodes, decodes + 1);
  std::filesystem::remove(fileFolder() / "c.jpg");
  EXPECT_EQ(manager.getThumbWithFileID("c.jpg"), nullptr);
  EXPECT_EQ(manager.thumbState("c.jpg"), data::MultimediaManager::ThumbState::Absent);
}

// A file shorter than the size its picture has when whole is no picture
// yet: nothing decodes it, a thumbnail made of it before is not shown, and
// the picture counts as absent (there is something to fetch).
TEST_F(MultimediaPicturesTest, AFileShortOfItsWholeSizeIsNeitherDecodedNorShown) {
  FakePictureDecoder::write(fileFolder() / "h.jpg", 300, 200, "half");
  const std::uint64_t size = std::filesystem::file_size(fileFolder() / "h.jpg");
  EXPECT_EQ(manager.getThumbWithFileID("h.jpg", size + 1), nullptr);
  EXPECT_EQ(manager.thumbState("h.jpg", size + 1), data::MultimediaManager::ThumbState::Absent);
  world.loop.runUntilIdle();
  EXPECT_EQ(decoder.decodes, 0);
  EXPECT_EQ(manager.durationOfFile("h.jpg", size + 1), 0);
  // Taken as it is, it decodes; asked for as short of its whole size, its thumbnail does not show.
  EXPECT_EQ(labelOf(thumbOf("h.jpg")), "scaled:half");
  EXPECT_EQ(manager.getThumbWithFileID("h.jpg", size + 1), nullptr);
  EXPECT_EQ(manager.thumbState("h.jpg", size + 1), data::MultimediaManager::ThumbState::Absent);
  EXPECT_EQ(labelOf(manager.getThumbWithFileID("h.jpg", size)), "scaled:half");
}

TEST_F(MultimediaPicturesTest, TheThumbnailCacheIsBounded) {
  // 1000 x 1000 pixels each: 4 MB, so the cache holds eight.
  pictures.screenScale = 10;
  for (int i = 0; i < 20; ++i)
    FakePictureDecoder::write(fileFolder() / ("big" + std::to_string(i) + ".jpg"), 1000, 1000, "big");
  for (int i = 0; i < 20; ++i) ASSERT_NE(thumbOf("big" + std::to_string(i) + ".jpg"), nullptr);
  int decodes = decoder.decodes;
  thumbOf("big19.jpg");  // recent: still held
  EXPECT_EQ(decoder.decodes, decodes);
  thumbOf("big0.jpg");  // the oldest went
  EXPECT_EQ(decoder.decodes, decodes + 1);
}

TEST_F(MultimediaPicturesTest, FixOrientationTurnsEachOfTheEightOrientationsUpright) {
  // The bitmap "abc/def" (3 x 2) as it stands upright in each orientation.
  const char* upright[] = {
      "abc/def",   // up
      "fed/cba",   // down: half a turn
      "cf/be/ad",  // left: a quarter turn counter-clockwise
      "da/eb/fc",  // right: a quarter turn clockwise
      "cba/fed",   // up mirrored
      "def/abc",   // down mirrored
      "ad/be/cf",  // left mirrored: across the main diagonal
      "fc/eb/da",  // right mirrored: across the other diagonal
  };
  for (int o = 0; o < 8; ++o) {
    const data::ImageRef result = manager.fixOrientation(grid(3, 2, "abcdef", o));
    auto fixed = fakePicture(result);
    ASSERT_NE(fixed, nullptr) << o;
    EXPECT_EQ(fixed->rows(), upright[o]) << "orientation " << o;
    EXPECT_EQ(fixed->orientation(), 0);
  }
  EXPECT_EQ(manager.fixOrientation(nullptr), nullptr);
  auto odd = grid(1, 1, "x", 9);
  EXPECT_EQ(manager.fixOrientation(odd), odd);
}

TEST(UprightDrawing, SidewaysOrientationsSwapTheCanvas) {
  for (int o = 0; o < 8; ++o) {
    auto drawing = data::uprightDrawing(o, 640, 480);
    ASSERT_TRUE(drawing);
    const bool sideways = o == 2 || o == 3 || o == 6 || o == 7;
    EXPECT_EQ(drawing->canvasWidth, sideways ? 480 : 640) << o;
    EXPECT_EQ(drawing->canvasHeight, sideways ? 640 : 480) << o;
    // The bitmap's corners land on the canvas's corners.
    const auto& t = drawing->bitmapToCanvas;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {640.0, 0.0}, {0.0, 480.0}, {640.0, 480.0}}) {
      const double cx = t.x(x, y), cy = t.y(x, y);
      EXPECT_TRUE(cx == 0 || cx == drawing->canvasWidth) << o << ": " << cx;
      EXPECT_TRUE(cy == 0 || cy == drawing->canvasHeight) << o << ": " << cy;
    }
  }
  EXPECT_FALSE(data::uprightDrawing(-1, 2, 2));
  EXPECT_FALSE(data::uprightDrawing(8, 2, 2));
}
