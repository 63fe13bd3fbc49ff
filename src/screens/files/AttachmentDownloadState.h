#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace screens {

// The bottom button of the file download screens, decided from the local
// copy, the declared size and the file client's transfer state.
class AttachmentDownloadState {
 public:
  // Files above this many bytes are never downloaded (exactly 100 MiB is).
  static constexpr std::int64_t kSizeLimit = 104857600;

  enum class Button { TooLarge, Download, Wait, Downloading, Continue, Preview };
  enum class Ring { Unchanged, Shown, Hidden };

  struct Inputs {
    std::optional<std::uint64_t> localSize;    // L; nothing when there is no local copy
    std::int32_t declaredSize = 0;             // S
    std::optional<std::string> downloadState;  // the client's "isDownloading" entry
    // The server's "finfo" size once it came: the limit applies to it
    // rather than to the caller's size.
    std::optional<std::uint64_t> serverSize = std::nullopt;
    // The local copy is the part of a download cut short (never whole
    // until it takes the file's name): it is resumed, never previewed.
    bool localIsPart = false;
  };
  struct View {
    Button button = Button::Download;
    bool enabled = true;
    Ring ring = Ring::Unchanged;
    std::uint64_t ringCounter = 0;
    std::uint64_t ringTotal = 0;
  };

  // The state refresh. A missing local copy is never a finished one,
  // whatever the declared size; a download stopped as too large shows the
  // limit's title.
  static View refresh(const Inputs& in);
  // A press opens the preview only for a local copy of the declared size.
  static bool pressOpensPreview(const Inputs& in) {
    return in.localSize && !in.localIsPart && *in.localSize == toSize(in.declaredSize);
  }

  // What the information answer leads to. The limit applies to the
  // server's size (above it: TooLarge, nothing asked for); without a size
  // (or with 0) the data is asked for when there is no local copy, and a
  // local copy is shown as it is: it is never deleted for want of a size.
  // A part (`localIsPart`) is resumed from its end, or from the start when
  // it is longer than the server's file (the download cuts it then).
  enum class Next { RequestData, Preview, TooLarge, Nothing };
  struct AfterInfo {
    Next next = Next::Nothing;
    std::uint64_t offset = 0;
    bool discardLocalCopy = false;  // a copy larger than the server's size goes and the file comes again
  };
  static AfterInfo afterInfo(std::optional<std::uint64_t> localSize, std::optional<std::uint64_t> serverSize,
                             bool localIsPart = false);

  // A size text read as the platform's 32-bit integer reading does.
  static std::int32_t sizeValue(const std::optional<std::string>& text);

 private:
  static std::uint64_t toSize(std::int32_t value) { return value > 0 ? static_cast<std::uint64_t>(value) : 0; }
};

}  // namespace screens
