/*
 * Reads the box structure of an ISO base media (MPEG-4) file: the brands, the movie duration and,
 * for each track, its handler, timing, sample entry, audio settings, size and display matrix; it
 * also builds the matrix for a rotation. scanTopLevel steps over the top-level boxes through a
 * read callback, loading in full only the first ftyp and the first moov. readMp4Info backs that
 * callback with a file stream and parseMp4Info with a memory view. Each nested box is read through
 * its own bounded Reader, so a bad length gives zeros or stops that box instead of reading outside
 * it. Caps on counts, depth and size bound the work.
 */
#include "platform/Mp4Boxes.h"

#include <fstream>
#include <functional>

namespace platform {

namespace {

// Nesting is shallow in every file the client reads.
constexpr int kMaxDepth = 12;

// Big-endian reads from a bounded view; a read past the end yields 0 and
// marks the reader bad.
class Reader {
 public:
  // `fileOffset` is the absolute file position of this view's first byte. Sub-readers add their
  // own start, so positions stay absolute at any depth.
  Reader(std::string_view bytes, std::uint64_t fileOffset = 0) : bytes_(bytes), base_(fileOffset) {}
  bool ok() const { return ok_; }
  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return pos_ <= bytes_.size() ? bytes_.size() - pos_ : 0; }
  std::uint64_t fileOffset() const { return base_ + pos_; }
  // A failed skip also moves to the end, so every later read fails too and ok_ stays false.
  void skip(std::size_t n) {
    if (n > remaining()) {
      ok_ = false;
      pos_ = bytes_.size();
    } else {
      pos_ += n;
    }
  }
  // Reads `n` bytes, most significant first: the bytes 00 00 01 00 give 256.
  std::uint64_t be(int n) {
    if (static_cast<std::size_t>(n) > remaining()) {
      ok_ = false;
      pos_ = bytes_.size();
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(bytes_[pos_ + i]);
    pos_ += n;
    return v;
  }
  std::uint32_t u32() { return static_cast<std::uint32_t>(be(4)); }
  std::uint16_t u16() { return static_cast<std::uint16_t>(be(2)); }
  std::uint8_t u8() { return static_cast<std::uint8_t>(be(1)); }
  // Returns an empty string when fewer than four bytes are left.
  std::string fourcc() {
    if (remaining() < 4) {
      ok_ = false;
      pos_ = bytes_.size();
      return {};
    }
    std::string s(bytes_.substr(pos_, 4));
    pos_ += 4;
    return s;
  }
  // A reader over the next n bytes (fewer when the view ends first).
  Reader sub(std::size_t n) const {
    // Reading past a sub-reader's end marks only that sub-reader bad, never its parent.
    const std::size_t len = std::min(n, remaining());
    return Reader(bytes_.substr(pos_, len), base_ + pos_);
  }

 private:
  std::string_view bytes_;
  std::uint64_t base_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

struct BoxHeader {
  std::string type;
  std::uint64_t headerSize = 0;
  std::uint64_t size = 0;  // whole box
};

// The header at the reader's position; nothing for a header that cannot be
// one (too short, or a size smaller than the header).
std::optional<BoxHeader> readHeader(Reader& r, std::uint64_t available) {
  // Size 1 means a 64-bit size follows the type (a 16-byte header), and size 0 means the box runs
  // to the end of `available`. A box declaring 32 bytes with 100 available has an 8-byte header
  // and a 24-byte body. A size larger than `available` is refused.
  if (available < 8) return std::nullopt;
  BoxHeader h;
  std::uint64_t size = r.u32();
  h.type = r.fourcc();
  h.headerSize = 8;
  if (size == 1) {
    if (available < 16) return std::nullopt;
    size = r.be(8);
    h.headerSize = 16;
  } else if (size == 0) {
    size = available;
  }
  if (!r.ok() || size < h.headerSize || size > available) return std::nullopt;
  h.size = size;
  return h;
}

// Calls `visit` with each child box of the view, in order, up to
// kMp4MaxChildBoxes of them.
void eachBox(Reader r, const std::function<void(const BoxHeader&, Reader)>& visit) {
  // Stops at the first bad header, when fewer than 8 bytes are left, or at the cap. Each body is
  // handed over as its own bounded reader before the parent skips past it.
  for (std::size_t n = 0; n < kMp4MaxChildBoxes && r.remaining() >= 8; ++n) {
    auto h = readHeader(r, r.remaining());
    if (!h) return;
    visit(*h, r.sub(h->size - h->headerSize));
    r.skip(h->size - h->headerSize);
  }
}

// An MPEG-4 descriptor length: up to four bytes of seven bits each.
std::size_t descriptorLength(Reader& r) {
  // Seven bits per byte, with the high bit meaning more follow: 0x81 0x10 gives (1<<7)|0x10 = 144.
  // Reading stops after four bytes even if the fourth has its high bit set.
  std::size_t len = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t b = r.u8();
    len = (len << 7) | (b & 0x7F);
    if (!(b & 0x80)) break;
  }
  return len;
}

void parseEsds(Reader r, Mp4Track& track) {
  r.skip(4);  // version and flags
  // Only an ES descriptor (tag 3) holding a decoder config (tag 4) is read. The flag bits add
  // optional fields that must be skipped before the config.
  if (r.u8() != 0x03) return;
  Reader es = r.sub(descriptorLength(r));
  es.skip(2);  // ES_ID
  const std::uint8_t flags = es.u8();
  if (flags & 0x80) es.skip(2);
  if (flags & 0x40) es.skip(es.u8());
  if (flags & 0x20) es.skip(2);
  if (es.u8() != 0x04) return;
  Reader config = es.sub(descriptorLength(es));
  track.objectTypeIndication = config.u8();
  config.skip(1 + 3 + 4 + 4);  // stream type, buffer size, max and average bit rate
  if (!config.ok() || config.remaining() == 0 || config.u8() != 0x05) return;
  Reader specific = config.sub(descriptorLength(config));
  // The audio object type is the top five bits of the first byte: 0x12 gives 2.
  if (specific.remaining() >= 1) track.audioObjectType = specific.u8() >> 3;
}

void parseSoundEntry(Reader r, Mp4Track& track) {
  r.skip(6 + 2);  // reserved, data reference index
  const std::uint16_t version = r.u16();
  r.skip(2 + 4);  // revision, vendor
  track.channels = r.u16();
  r.skip(2 + 2 + 2);  // sample size, compression id, packet size
  // The rate is a 16.16 fixed-point number, so only the upper half is kept: 44100<<16 gives 44100.
  track.sampleRate = static_cast<int>(r.u32() >> 16);
  // Versions 1 and 2 of the entry carry 16 or 36 extra bytes before its child boxes.
  if (version == 1) r.skip(16);
  if (version == 2) r.skip(36);
  if (!r.ok()) return;
  eachBox(r, [&](const BoxHeader& h, Reader body) {
    if (h.type == "esds") parseEsds(body, track);
  });
}

void parseVisualEntry(Reader r, Mp4Track& track) {
  // Skips the fields before the width, so the width is read at byte 24 of the entry.
  r.skip(6 + 2 + 2 + 2 + 12);
  track.width = r.u16();
  track.height = r.u16();
}

void parseStsd(Reader r, Mp4Track& track) {
  r.skip(4);
  // After the version and flags comes the entry count. Zero entries leave the track without a
  // sample entry, and only the first entry is read.
  if (r.u32() == 0) return;
  auto h = readHeader(r, r.remaining());
  if (!h) return;
  track.sampleEntry = h->type;
  Reader body = r.sub(h->size - h->headerSize);
  if (track.handler == "soun") parseSoundEntry(body, track);
  if (track.handler == "vide") parseVisualEntry(body, track);
}

void parseTkhd(Reader r, Mp4Track& track) {
  const std::uint8_t version = r.u8();
  r.skip(3);
  // Version 1 has 64-bit creation time, modification time and duration, so the matrix sits further
  // in.
  r.skip(version == 1 ? 8 + 8 + 4 + 4 + 8 : 4 + 4 + 4 + 4 + 4);
  r.skip(8 + 2 + 2 + 2 + 2);  // reserved, layer, alternate group, volume, reserved
  // Records where the matrix lies in the file so it can be found again; it is taken only when all
  // nine words were read.
  const std::uint64_t offset = r.fileOffset();
  std::array<std::int32_t, 9> m{};
  for (auto& v : m) v = static_cast<std::int32_t>(r.u32());
  if (!r.ok()) return;
  track.matrix = m;
  track.matrixOffset = offset;
}

void parseMdhd(Reader r, Mp4Track& track) {
  const std::uint8_t version = r.u8();
  r.skip(3);
  r.skip(version == 1 ? 16 : 8);
  track.timescale = r.u32();
  track.duration = version == 1 ? r.be(8) : r.u32();
  // A zero timescale marks the timing as unreadable, and audioSeconds then falls back to the
  // movie's.
  if (!r.ok()) track.timescale = 0;
}

void parseTrak(Reader r, Mp4Info& info, int depth) {
  // Tracks past kMp4MaxTracks are ignored entirely.
  if (info.tracks.size() >= kMp4MaxTracks) return;
  Mp4Track track;
  std::optional<Reader> stsd;
  std::function<void(const BoxHeader&, Reader, int)> walk = [&](const BoxHeader& h, Reader body, int level) {
    if (level > kMaxDepth) return;
    if (h.type == "tkhd")
      parseTkhd(body, track);
    else if (h.type == "mdhd")
      parseMdhd(body, track);
    else if (h.type == "hdlr") {
      // Skips the version, flags and the 4-byte field before the handler type.
      body.skip(8);
      track.handler = body.fourcc();
    } else if (h.type == "stsd")
      stsd = body;
    else if (h.type == "mdia" || h.type == "minf" || h.type == "stbl")
      eachBox(body, [&](const BoxHeader& ch, Reader cb) { walk(ch, cb, level + 1); });
  };
  eachBox(r, [&](const BoxHeader& h, Reader body) { walk(h, body, depth + 1); });
  // The sample entry is read once the handler says what kind it is.
  if (stsd) parseStsd(*stsd, track);
  info.tracks.push_back(std::move(track));
}

void parseMoov(Reader r, Mp4Info& info) {
  eachBox(r, [&](const BoxHeader& h, Reader body) {
    if (h.type == "mvhd") {
      const std::uint8_t version = body.u8();
      body.skip(3);
      body.skip(version == 1 ? 16 : 8);
      info.movieTimescale = body.u32();
      info.movieDuration = version == 1 ? body.be(8) : body.u32();
      if (!body.ok()) info.movieTimescale = 0;
    } else if (h.type == "trak") {
      // The trak's children start at level 2, and each media, information or sample table box adds
      // one; deeper boxes are ignored past kMaxDepth.
      parseTrak(body, info, 1);
    }
  });
}

void parseFtyp(Reader r, Mp4Info& info) {
  info.majorBrand = r.fourcc();
  r.skip(4);
  while (r.remaining() >= 4 && info.compatibleBrands.size() < kMp4MaxBrands) info.compatibleBrands.push_back(r.fourcc());
}

// Walks the top-level boxes through `readAt(offset, length)`, which answers
// the bytes there (fewer at the end of the file).
std::optional<Mp4Info> scanTopLevel(std::uint64_t fileSize,
                                    const std::function<std::string(std::uint64_t, std::size_t)>& readAt) {
  Mp4Info info;
  bool haveMovie = false;
  bool haveBrands = false;
  std::uint64_t offset = 0;
  for (std::size_t n = 0; n < kMp4MaxTopLevelBoxes && offset + 8 <= fileSize; ++n) {
    // 16 bytes cover the longest header, one with a 64-bit size.
    const std::string head = readAt(offset, 16);
    Reader hr(head);
    auto h = readHeader(hr, fileSize - offset);
    // A bad header ends the scan, and any movie already read is kept.
    if (!h) break;
    // The first of each is read; a second movie or type box is passed over.
    const bool wanted = (h->type == "ftyp" && !haveBrands) || (h->type == "moov" && !haveMovie);
    if (wanted) {
      // A wanted box over the size cap, or one the reader cannot fully supply, ends the scan.
      // Boxes that are not wanted are passed over after reading only their header.
      if (h->size > kMp4MaxMovieBoxBytes) break;
      const std::string box = readAt(offset, static_cast<std::size_t>(h->size));
      if (box.size() != h->size) break;
      Reader body = Reader(box, offset);
      body.skip(static_cast<std::size_t>(h->headerSize));
      if (h->type == "ftyp") {
        parseFtyp(body.sub(body.remaining()), info);
        haveBrands = true;
      } else {
        parseMoov(body.sub(body.remaining()), info);
        haveMovie = true;
      }
    }
    offset += h->size;
  }
  // Without a movie box there is no result, even when a type box was read.
  if (!haveMovie) return std::nullopt;
  return info;
}

}  // namespace

int Mp4Track::rotationDegrees() const {
  const auto sign = [](std::int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
  // Only the signs of a, b, c and d are compared, so a scaled rotation still matches. A mirror or
  // any other shape gives -1. The matrix from mp4RotationMatrix(90, …) gives 90.
  const int a = sign(matrix[0]), b = sign(matrix[1]), c = sign(matrix[3]), d = sign(matrix[4]);
  if (a == 1 && b == 0 && c == 0 && d == 1) return 0;
  if (a == 0 && b == 1 && c == -1 && d == 0) return 90;
  if (a == -1 && b == 0 && c == 0 && d == -1) return 180;
  if (a == 0 && b == -1 && c == 1 && d == 0) return 270;
  return -1;
}

// The first track in file order with this handler, or null.
const Mp4Track* Mp4Info::firstTrack(std::string_view handler) const {
  for (const auto& t : tracks)
    if (t.handler == handler) return &t;
  return nullptr;
}

double Mp4Info::audioSeconds() const {
  if (const Mp4Track* sound = firstTrack("soun"); sound && sound->timescale) return sound->seconds();
  return movieSeconds();
}

std::optional<Mp4Info> readMp4Info(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const auto end = in.tellg();
  if (end <= 0) return std::nullopt;
  // An empty file, or one whose size cannot be told, gives nothing.
  return scanTopLevel(static_cast<std::uint64_t>(end), [&in](std::uint64_t offset, std::size_t length) {
    std::string bytes(length, '\0');
    // A read that hit the end sets the stream's fail bits, which would make the next seek fail, so
    // they are cleared first; gcount trims the result to the bytes actually read.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
  });
}

std::optional<Mp4Info> parseMp4Info(std::string_view bytes) {
  // The loop only asks for offsets at least 8 bytes before the end, so substr never starts past
  // the view.
  return scanTopLevel(bytes.size(), [bytes](std::uint64_t offset, std::size_t length) {
    return std::string(bytes.substr(static_cast<std::size_t>(offset), length));
  });
}

std::array<std::int32_t, 9> mp4RotationMatrix(int degrees, int width, int height) {
  constexpr std::int32_t one = 0x10000;
  // The last column is in 2.30 fixed point, where 0x40000000 is 1.0.
  constexpr std::int32_t w = 0x40000000;
  // 16.16 fixed point; sizes the format cannot hold wrap, as they would in the file.
  const auto fixed = [](int v) { return static_cast<std::int32_t>(static_cast<std::int64_t>(v) * 0x10000); };
  // Any angle is brought into 0 to 359: -90 gives 270 and 450 gives 90. Angles that are not a
  // multiple of 90 give the identity. The translation moves the turned picture back into view: a
  // 90-degree turn shifts x by the height.
  switch (((degrees % 360) + 360) % 360) {
    case 90:
      return {0, one, 0, -one, 0, 0, fixed(height), 0, w};
    case 180:
      return {-one, 0, 0, 0, -one, 0, fixed(width), fixed(height), w};
    case 270:
      return {0, -one, 0, one, 0, 0, 0, fixed(width), w};
    default:
      return {one, 0, 0, 0, one, 0, 0, 0, w};
  }
}

}  // namespace platform
