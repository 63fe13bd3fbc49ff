/*
 * Builds MP4 files byte by byte with small big-endian box helpers and checks what parseMp4Info and
 * readMp4Info recover from them: brands, movie length, and each track's handler, sample entry,
 * sound format, video size and rotation. Further cases cover 64-bit box sizes and version 1
 * headers. Damaged or truncated input gives either what came before the damage or nothing. Floods
 * of boxes stop at fixed count caps while the heap kept by the parse stays under 64 KiB.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/Files.h"
#include "platform/Mp4Boxes.h"
#include "support/HeapInUse.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Big-endian bytes and boxes, for files made by hand.
std::string be(std::uint64_t v, int n) {
  // Writes v as n big-endian bytes, most significant first. Positions 8 and up are zero, since a
  // 64-bit value has no such bytes and shifting by 64 or more is undefined. For example,
  // be(0x1234, 3) gives 00 12 34.
  std::string out;
  for (int i = n - 1; i >= 0; --i) out += static_cast<char>(i >= 8 ? 0 : (v >> (8 * i)) & 0xFF);
  return out;
}
// The 4-byte size counts the 8-byte header too, so box("free", "") is 8 bytes, all size and type.
std::string box(const std::string& type, const std::string& body) { return be(8 + body.size(), 4) + type + body; }
std::string boxes(std::initializer_list<std::string> parts) {
  std::string out;
  for (const auto& p : parts) out += p;
  return out;
}
// A full box puts a version byte and three zero flag bytes before the body.
std::string fullBox(const std::string& type, int version, const std::string& body) {
  return box(type, be(version, 1) + be(0, 3) + body);
}
// Nine 32-bit values make 36 bytes, the length the video test compares at matrixOffset.
std::string matrix(const std::array<std::int32_t, 9>& m) {
  std::string out;
  for (auto v : m) out += be(static_cast<std::uint32_t>(v), 4);
  return out;
}
// Version 0 track header: two times, track id 1, a reserved word, duration, eight reserved bytes,
// eight bytes of layer, group and volume, then the matrix and a zero width and height.
std::string tkhd(const std::array<std::int32_t, 9>& m) {
  return fullBox(
      "tkhd", 0,
      be(0, 4) + be(0, 4) + be(1, 4) + be(0, 4) + be(0, 4) + be(0, 8) + be(0, 8) + matrix(m) + be(0, 4) + be(0, 4));
}
// Version 1 widens the two times and the duration to 8 bytes. The trailing 4 zero bytes close the
// header either way.
std::string mdhd(std::uint32_t timescale, std::uint64_t duration, int version = 0) {
  return version == 1 ? fullBox("mdhd", 1, be(0, 8) + be(0, 8) + be(timescale, 4) + be(duration, 8) + be(0, 4))
                      : fullBox("mdhd", 0, be(0, 4) + be(0, 4) + be(timescale, 4) + be(duration, 4) + be(0, 4));
}
// Four zero bytes, the four-letter handler type, 12 reserved bytes, and an empty name ended by a
// zero byte.
std::string hdlr(const std::string& handler) { return fullBox("hdlr", 0, be(0, 4) + handler + be(0, 12) + '\0'); }
// Nested descriptors with one-byte lengths. The 0x03 one holds 2 id bytes, a flag byte and the
// 0x04 one. That holds 13 fixed bytes and the 0x05 one, whose two bytes pack audioObjectType into
// the top 5 bits above two smaller fields.
std::string esds(int objectType, int audioObjectType) {
  const std::string specific = be(0x05, 1) + be(2, 1) + be((audioObjectType << 11) | (10 << 7) | (1 << 3), 2);
  const std::string config = be(0x04, 1) + be(13 + specific.size(), 1) + be(objectType, 1) + be(0x15, 1) + be(0, 3) +
                             be(0, 4) + be(0, 4) + specific;
  const std::string es = be(0x03, 1) + be(3 + config.size(), 1) + be(1, 2) + be(0, 1) + config;
  return fullBox("esds", 0, es);
}
// The media header's timescale is the sample rate and its duration the sample count, so 33075
// samples at 11025 give 3.0 seconds. The rate also enters the sample entry as 16.16 fixed point,
// hence the shift by 16.
std::string soundTrack(std::uint32_t rate, int channels, std::uint64_t samples, int mdhdVersion = 0) {
  const std::string mp4a = box("mp4a", be(0, 6) + be(1, 2) + be(0, 8) + be(channels, 2) + be(16, 2) + be(0, 4) +
                                           be(static_cast<std::uint64_t>(rate) << 16, 4) + esds(0x40, 2));
  const std::string stbl = box("stbl", fullBox("stsd", 0, be(1, 4) + mp4a));
  return box("trak", tkhd(mp4RotationMatrix(0, 0, 0)) + box("mdia", mdhd(rate, samples, mdhdVersion) + hdlr("soun") +
                                                                        box("minf", box("smhd", be(0, 8)) + stbl)));
}
// Width and height live only in the avc1 entry, while the tkhd carries the rotation matrix for the
// given turn. The media length is 180000 at 90000, which is 2 seconds.
std::string videoTrack(int w, int h, int degrees) {
  const std::string avc1 = box("avc1", be(0, 6) + be(1, 2) + be(0, 16) + be(w, 2) + be(h, 2) + be(0, 50));
  return box("trak", tkhd(mp4RotationMatrix(degrees, w, h)) +
                         box("mdia", mdhd(90000, 180000) + hdlr("vide") +
                                         box("minf", box("stbl", fullBox("stsd", 0, be(1, 4) + avc1)))));
}
// Lists the major brand again plus "isom" as compatible, which is why the tests expect two brands.
std::string ftyp(const std::string& major) { return box("ftyp", major + be(0, 4) + major + "isom"); }
// 80 zero bytes fill the rest of the version 0 movie header after the timescale and duration.
std::string mvhd(std::uint32_t timescale, std::uint32_t duration) {
  return fullBox("mvhd", 0, be(0, 4) + be(0, 4) + be(timescale, 4) + be(duration, 4) + std::string(80, '\0'));
}

}  // namespace

TEST(Mp4Boxes, ReadsAVoiceClipsSoundTrack) {
  // The mdat sits before the moov, so the walk must step over media data to reach the movie.
  const std::string file = boxes(
      {ftyp("M4A "), box("mdat", std::string(100, 'x')), box("moov", mvhd(1000, 3000) + soundTrack(11025, 1, 33075))});
  auto info = parseMp4Info(file);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->majorBrand, "M4A ");
  EXPECT_EQ(info->compatibleBrands, (std::vector<std::string>{"M4A ", "isom"}));
  EXPECT_DOUBLE_EQ(info->movieSeconds(), 3.0);
  ASSERT_EQ(info->tracks.size(), 1u);
  const Mp4Track& sound = info->tracks[0];
  EXPECT_EQ(sound.handler, "soun");
  EXPECT_EQ(sound.sampleEntry, "mp4a");
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.sampleRate, 11025);
  EXPECT_EQ(sound.objectTypeIndication, 0x40);
  EXPECT_EQ(sound.audioObjectType, 2);
  EXPECT_DOUBLE_EQ(sound.seconds(), 3.0);
  EXPECT_DOUBLE_EQ(info->audioSeconds(), 3.0);
  EXPECT_EQ(info->firstTrack("vide"), nullptr);
}

TEST(Mp4Boxes, ReadsAVideoTracksSizeAndTurn) {
  for (int degrees : {0, 90, 180, 270}) {
    const std::string file = boxes({ftyp("3gp6"), box("moov", mvhd(600, 1200) + videoTrack(352, 288, degrees))});
    auto info = parseMp4Info(file);
    ASSERT_TRUE(info);
    const Mp4Track* video = info->firstTrack("vide");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->sampleEntry, "avc1");
    EXPECT_EQ(video->width, 352);
    EXPECT_EQ(video->height, 288);
    EXPECT_EQ(video->rotationDegrees(), degrees);
    EXPECT_EQ(info->firstTrack("soun"), nullptr);
    // The matrix's offset points at its bytes in the file.
    EXPECT_EQ(file.substr(video->matrixOffset, 36), matrix(mp4RotationMatrix(degrees, 352, 288)));
  }
}

TEST(Mp4Boxes, LargeSizesAndVersionOneHeadersAreRead) {
  // 441000 × 3 = 1,323,000 samples at 44100 Hz is 30 seconds, read from a version 1 media header.
  const std::string track = soundTrack(44100, 2, 441000ull * 3, 1);
  // A size field of 1 means a 64-bit size follows the type. That makes the header 16 bytes, which
  // the stated size counts. The movie duration here is 0.
  const std::string moov = be(1, 4) + "moov" + be(16 + mvhd(1000, 0).size() + track.size(), 8) + mvhd(1000, 0) + track;
  auto info = parseMp4Info(ftyp("M4A ") + moov);
  ASSERT_TRUE(info);
  ASSERT_EQ(info->tracks.size(), 1u);
  EXPECT_DOUBLE_EQ(info->audioSeconds(), 30.0);  // the sound track's length wins over the movie's
  EXPECT_EQ(info->tracks[0].channels, 2);
}

TEST(Mp4Boxes, DamagedFilesGiveWhatCameBeforeTheDamageOrNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    bool readable;
  };
  const std::string good = box("moov", mvhd(1000, 2000) + soundTrack(8000, 1, 16000));
  // The stsd body is only 2 bytes, too short for its version, flags and entry count. The hdlr also
  // comes before the mdhd here.
  const std::string badEntry =
      box("moov",
          mvhd(1000, 2000) + box("trak", box("mdia", hdlr("soun") + mdhd(8000, 8000) +
                                                         box("minf", box("stbl", box("stsd", std::string(2, '\0')))))));
  // 9999 claims more than remains, and 4 is smaller than the 8-byte header. The cut movie is 10
  // bytes short of its stated size. Two trailing bytes are too few for a box header and leave the
  // movie readable.
  const Case cases[] = {
      {"empty", "", false},
      {"no movie box", ftyp("M4A ") + box("mdat", "abc"), false},
      {"size beyond the end", ftyp("M4A ") + be(9999, 4) + "moov" + "xx", false},
      {"size below its header", be(4, 4) + "moov", false},
      {"truncated movie", ftyp("M4A ") + good.substr(0, good.size() - 10), false},
      {"garbage after the movie", good + "\x01\x02", true},
      {"damaged sample description", ftyp("M4A ") + badEntry, true},
  };
  for (const auto& c : cases) {
    auto info = parseMp4Info(c.bytes);
    EXPECT_EQ(static_cast<bool>(info), c.readable) << c.name;
  }
  // cases[6] is the damaged sample description. The media header still gives 8000 at 8000, which
  // is 1 second, but no rate comes from the entry.
  auto damaged = parseMp4Info(cases[6].bytes);
  ASSERT_TRUE(damaged);
  EXPECT_DOUBLE_EQ(damaged->audioSeconds(), 1.0);
  EXPECT_EQ(damaged->tracks[0].sampleRate, 0);
}

TEST(Mp4Boxes, ReadsFilesWithoutTheirMediaData) {
  testsupport::TempDir dir;
  // A 1 MiB mdat lies before the movie box in the file written to disk.
  const std::string bytes = boxes({ftyp("M4A "), box("mdat", std::string(1 << 20, 'x')),
                                   box("moov", mvhd(1000, 3000) + soundTrack(11025, 1, 33075))});
  ASSERT_TRUE(writeFileAtomically(dir.path() / "clip.m4a", bytes));
  auto info = readMp4Info(dir.path() / "clip.m4a");
  ASSERT_TRUE(info);
  EXPECT_DOUBLE_EQ(info->audioSeconds(), 3.0);
  EXPECT_FALSE(readMp4Info(dir.path() / "missing.m4a"));
}

TEST(Mp4Boxes, HostileBoxCountsKeepTheReadingSmall) {
  // Every box the walk may meet, many times over: empty tracks, brands,
  // movie boxes and top-level boxes.
  std::string manyTracks;
  // Each empty trak is 8 bytes, 8 MB in all.
  for (int i = 0; i < 1000000; ++i) manyTracks += box("trak", "");
  // Four million bytes after the major brand and minor version make a million 4-byte brands.
  std::string manyBrands(4000000, 'b');
  std::string manyMovies;
  // Each movie box has its own duration, so only the first, 1000 at 1000, yields the expected 1.0
  // second.
  for (int i = 0; i < 1000; ++i) manyMovies += box("moov", mvhd(1000, 1000 * (i + 1)) + soundTrack(8000, 1, 8000));
  std::string manyFree;
  for (int i = 0; i < 1000000; ++i) manyFree += box("free", "");

  struct Case {
    const char* what;
    std::string bytes;
    std::size_t tracks;
    std::size_t brands;
    double seconds;
  };
  // A seconds value of -1 marks the case expected to give nothing. Brands are 2 where ftyp() is
  // used, and tracks are 0 where the movie has only its header.
  const Case cases[] = {
      {"a million tracks", ftyp("M4A ") + box("moov", mvhd(1000, 2000) + manyTracks), kMp4MaxTracks, 2, 2.0},
      {"a million brands", box("ftyp", "M4A " + be(0, 4) + manyBrands) + box("moov", mvhd(1000, 2000)), 0,
       kMp4MaxBrands, 2.0},
      {"a thousand movie boxes", ftyp("M4A ") + manyMovies, 1, 2, 1.0},
      {"a million boxes before the movie", manyFree + box("moov", mvhd(1000, 2000)), 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = testsupport::heapInUse();
    auto info = parseMp4Info(c.bytes);
    // Taking the smaller of before and now keeps kept at 0 rather than a wrapped huge number if
    // the heap shrank during the parse.
    const std::size_t kept = testsupport::heapInUse() - std::min(before, testsupport::heapInUse());
    if (c.seconds < 0) {
      EXPECT_FALSE(info) << "the walk gives up before reaching the movie";
      continue;
    }
    ASSERT_TRUE(info);
    EXPECT_EQ(info->tracks.size(), c.tracks);
    EXPECT_EQ(info->compatibleBrands.size(), c.brands);
    EXPECT_DOUBLE_EQ(info->movieSeconds(), c.seconds) << "the first movie box is the one read";
    EXPECT_LT(kept, 64u * 1024) << "what the reading keeps";
  }
}
