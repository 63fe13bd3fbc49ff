#include "screens/chat/ChatRowActions.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <system_error>

#include "core/FileManager.h"
#include "core/FileTransferRecord.h"
#include "core/FileTransfers.h"
#include "core/SharedInstance.h"
#include "core/UserTexts.h"
#include "data/ArchiveManager.h"
#include "data/QZDAO.h"
#include "data/StoredAttachmentFile.h"
#include "platform/Files.h"
#include "platform/LocalizedStrings.h"
#include "screens/messages/rows/MixPieces.h"
#include "screens/messages/rows/MessageRowMedia.h"
#include "ui/ReceivedPictures.h"
#include "ui/Screen.h"

namespace screens {

namespace {

std::optional<std::filesystem::path> fileFolder() {
  auto* archive = core::SharedInstance<data::ArchiveManager>::get();
  return archive ? archive->absoluteFilePath() : std::nullopt;
}

// Whether a file reads as a picture the viewer can show, by its header.
bool isPictureFile(const std::filesystem::path& file) {
  return !ui::receivedpictures::sizeOf(QString::fromStdString(file.string())).isEmpty();
}

// The downloaded-file record of a document-server file, the last one with its ID.
std::shared_ptr<data::Attachment> downloadedRecordOf(const std::string& guid) {
  auto* dao = core::SharedInstance<data::QZDAO>::get();
  if (!dao || !dao->isOpen()) return nullptr;
  std::shared_ptr<data::Attachment> found;
  for (const auto& record : dao->getAllDownLoadFile())
    if (record && record->attachmentGuid == guid) found = record;
  return found;
}

// The listing of the folder piece at `pieceIndex`: the folder records stand
// in the message's file records in the order of the folder pieces.
std::optional<std::string> folderListingOf(const data::Message& message, const std::vector<data::MixModel>& pieces,
                                           std::size_t pieceIndex) {
  std::size_t folderNumber = 0;
  for (std::size_t i = 0; i < pieceIndex; ++i)
    if (pieces[i].fileType != kMixTextPiece && pieces[i].fileType != kMixPicturePiece && pieces[i].type == "2")
      ++folderNumber;
  for (const auto& entry : message.mMessageFileArr) {
    const auto* folder = std::get_if<std::shared_ptr<data::AttachmentFolder>>(&entry);
    if (!folder || !*folder) continue;
    if (folderNumber-- == 0) return (*folder)->attachmentFolderContent;
  }
  return std::nullopt;
}

// Whether a received message's file lies under its name shorter than it is
// whole: an earlier version left it so when its download was cut.
bool leftShort(const data::Message& message) {
  const auto folder = fileFolder();
  const auto whole = data::wholeSizeOf(message);
  if (!folder || !whole) return false;
  const std::filesystem::path file = *folder / MessageRowMedia::storedName(message);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  const auto size = std::filesystem::file_size(file, error);
  return !error && size < *whole;
}

// Whether two text pieces follow one another (normalising would join them).
bool hasTextsToJoin(const std::vector<data::MixModel>& pieces) {
  for (std::size_t i = 1; i < pieces.size(); ++i)
    if (pieces[i].fileType == kMixTextPiece && pieces[i - 1].fileType == kMixTextPiece) return true;
  return false;
}

}  // namespace

std::string downloadFailureText(const std::string& guid, bool online) {
  namespace texts = core::texts;
  auto* files = core::FileManager::sharedManager();
  std::string cause;
  if (!online || !files || !files->isConnected()) {
    cause = platform::localized(texts::kNoFileServerConnection);
  } else if (const auto record = files->record(guid)) {
    // The server's own code, when its answer refused the file.
    const std::string code = record->attachmentError.value_or("");
    if (!code.empty() && code != "0") cause = platform::localizedWithCode(texts::kFileServerRefusedCode, code);
  }
  return platform::localizedWithCause(texts::kPictureNotDownloaded, cause);
}

bool isFetchedElsewhere(const data::Message& message) {
  return message.direction != data::MsgDirectionOut || message.isMoreDevieceMsg;
}

std::vector<data::MixModel> normalizedMixPieces(const std::vector<data::MixModel>& pieces) {
  std::vector<data::MixModel> kept;
  kept.reserve(pieces.size());
  bool lastWasText = false;
  for (const data::MixModel& piece : pieces) {
    const bool text = piece.fileType == kMixTextPiece;
    if (text && lastWasText) {
      // Appended in place: joining tens of thousands of pieces copies each once.
      if (!kept.back().fileInfo) kept.back().fileInfo.emplace();
      if (piece.fileInfo) kept.back().fileInfo->append(*piece.fileInfo);
      continue;
    }
    kept.push_back(piece);
    lastWasText = text;
  }
  return kept;
}

std::optional<std::string> mixPieceStoredName(const data::MixModel& piece) {
  auto guid = mixPieceGuid(piece);
  if (!guid) return std::nullopt;
  // A picture is named by its information ("name;GUID"), a file by its name.
  const std::string info = piece.fileInfo.value_or("");
  const data::OptionalText name =
      piece.fileType == kMixPicturePiece ? data::OptionalText(info.substr(0, info.find(';'))) : piece.name;
  return MessageRowMedia::downloadedName(*guid, name.value_or(""));
}

ChatRowActions::ChatRowActions(ChatServices& services, ChatRowActionsScreen& screen)
    : services_(services),
      screen_(screen),
      openings_(services.openings),
      downloads_(services.notifications, services.loop,
                 [this](const std::string& guid) { rowDownloadFailed(guid); }) {
  downloads_.onTooLarge = [this](const std::string& guid) { screen_.downloadStoppedTooLarge(guid); };
  // Voice rows show "0:00" until their clip's length is found off the main thread.
  if (services_.media) {
    durationListener_ =
        services_.media->whenDurationKnown([this](const std::string& name) { screen_.voiceLengthKnown(name); });
    // Picture rows show their placeholder until their thumbnail is decoded off the main thread.
    thumbnailListener_ =
        services_.media->whenThumbnailReady([this](const std::string& name) { screen_.thumbnailReady(name); });
  }
}

ChatRowActions::~ChatRowActions() { stopVoice(); }

// ---- Rows built for display

void ChatRowActions::rowWillShow(const MessageObject& message, bool online) {
  if (!message) return;
  data::Message& m = *message;
  const std::string guid = m.attachmentGuid.value_or("");
  if (m.msgType == data::MsgTypeImage && isFetchedElsewhere(m) && m.status == data::MsgStatusNew) {
    if (!online) {
      m.status = data::MsgStatusFailed;
    } else if (downloads_.start(guid)) {
      m.status = data::MsgStatusLoading;
      screen_.downloadStarted(message);
    } else if (downloads_.isRunning(guid)) {
      m.status = data::MsgStatusLoading;
    }
    return;
  }
  if (m.msgType == data::MsgTypeImage && isFetchedElsewhere(m)) {
    // Fetched once, when its file lies short under its name (the row shows
    // its placeholder meanwhile): fetched again from the file's end, once
    // while the chat is open, as a new picture is.
    if (online && m.status != data::MsgStatusLoading && m.status != data::MsgStatusFailed &&
        !downloads_.isRunning(guid) && !downloads_.hasEnded(guid) && leftShort(m))
      downloads_.start(guid);
    return;
  }
  if (m.msgType == data::MsgTypeSound && m.direction != data::MsgDirectionOut && m.status == data::MsgStatusNew) {
    // Asked for online or not: offline the request waits with the file client.
    if (downloads_.start(guid)) {
      m.status = data::MsgStatusLoading;
      screen_.downloadStarted(message);
    } else if (downloads_.isRunning(guid)) {
      m.status = data::MsgStatusLoading;
    }
    return;
  }
  if (m.msgType == data::MsgTypeMixed) {
    // Normalised once: a row shown again copies none of its texts.
    if (hasTextsToJoin(m.mixArray)) m.mixArray = normalizedMixPieces(m.mixArray);
    if (!online) return;
    const MessageRowMedia media = services_.media ? services_.media->rowMedia() : MessageRowMedia{};
    const MixPictureNames names(media);
    for (const data::MixModel& piece : m.mixArray) {
      if (piece.fileType != kMixPicturePiece) continue;
      // Only a picture with no whole file is fetched (not one being
      // decoded, nor one that does not decode), at most once while this
      // chat is open: a file asked for already is not looked for again at
      // each build of the row. A download cut short left only its part, so
      // the next opening of the chat asks again and resumes it.
      const auto guid = mixPieceGuid(piece);
      if (!guid || downloads_.isRunning(*guid) || downloads_.hasEnded(*guid)) continue;
      auto stored = names.of(piece);
      if (stored && media.pictureAbsentOf(*stored, mixPieceWholeSize(piece))) downloads_.start(*guid);
    }
  }
}

// ---- Taps

void ChatRowActions::tapImage(const MessageObject& message, const std::vector<MessageObject>& rows, bool online) {
  if (!message || message->msgType != data::MsgTypeImage) return;
  data::Message& m = *message;
  if (isFetchedElsewhere(m)) {
    if (m.status == data::MsgStatusNew || m.status == data::MsgStatusFailed) {
      const std::string guid = m.attachmentGuid.value_or("");
      if (online && downloads_.start(guid, true)) {
        m.status = data::MsgStatusLoading;
        screen_.downloadStarted(message);
        askedByTap_.insert(guid);
      } else if (online && downloads_.isRunning(guid)) {
        m.status = data::MsgStatusLoading;
      } else {
        m.status = data::MsgStatusFailed;
        screen_.showDownloadFailure(downloadFailureText(guid, online));
      }
      screen_.reloadRowOfMessage(message);
      return;
    }
    if (m.status == data::MsgStatusLoading) return;
  }
  auto folder = fileFolder();
  if (!folder) return;
  // The rows' files are found and their headers read off the main thread:
  // a tap reads no other row's file there. The pool works on copies of the
  // picture rows; the viewer opens on what it found unless another tap came
  // in the meantime, the screen went, or it is no longer on top (a
  // person's details pushed over it): the answer acts only where it was asked.
  std::vector<MessageObject> pictureRows;
  for (const MessageObject& row : rows)
    if (row && row->msgType == data::MsgTypeImage) pictureRows.push_back(std::make_shared<data::Message>(*row));
  auto tapped = std::make_shared<data::Message>(m);
  auto found = std::make_shared<Pictures>();
  const std::uint64_t tap = ++pictureTaps_;
  services_.pool.run(
      [pictureRows = std::move(pictureRows), tapped, folder = *folder, found] {
        *found = picturesFor(pictureRows, *tapped, folder);
      },
      [this, alive = std::weak_ptr<bool>(alive_), tap, found] {
        if (alive.expired() || !answersPictureTap(tap)) return;
        photos_ = std::move(found->files);
        mIndexOfImage_ = found->index;
        // No readable picture at all: there is nothing to show.
        if (!photos_.empty()) screen_.showPictureFiles(photos_, mIndexOfImage_);
      });
}

bool ChatRowActions::answersPictureTap(std::uint64_t tap) const {
  const ui::Screen* asking = screen_.openingScreen();
  return tap == pictureTaps_ && asking && asking->isOnScreen();
}

void ChatRowActions::rowDownloadFailed(const std::string& guid) {
  screen_.downloadFailed(guid);
  // Asked for by a tap: the person hears why it failed again.
  if (askedByTap_.erase(guid)) screen_.showDownloadFailure(downloadFailureText(guid, true));
}

ChatRowActions::Pictures ChatRowActions::picturesFor(const std::vector<MessageObject>& rows,
                                                     const data::Message& tapped,
                                                     const std::filesystem::path& fileFolder) {
  Pictures result;
  for (const MessageObject& row : rows) {
    if (!row || row->msgType != data::MsgTypeImage) continue;
    if (row->attachmentGuid == tapped.attachmentGuid) result.index = static_cast<int>(result.files.size());
    auto file = data::storedAttachmentFile(fileFolder, *row);
    if (file && isPictureFile(*file)) result.files.push_back(std::move(*file));
  }
  // A tapped picture that does not read, with none readable after it, opens
  // on the last readable one, never on a page past the end.
  if (!result.files.empty()) result.index = std::min(result.index, static_cast<int>(result.files.size()) - 1);
  else result.index = 0;
  return result;
}

void ChatRowActions::tapSound(const MessageObject& message) {
  if (!message || message->msgType != data::MsgTypeSound) return;
  const std::string guid = message->attachmentGuid.value_or("");
  if (message->status == data::MsgStatusFailed) {
    // Fetched again with its spinner; further taps wait for it.
    if (downloads_.start(guid, true)) {
      message->status = data::MsgStatusLoading;
      screen_.downloadStarted(message);
    }
    screen_.reloadRowOfMessage(message);
    return;
  }
  auto folder = fileFolder();
  auto file = folder ? data::storedAttachmentFile(*folder, *message) : std::nullopt;
  if (!file) {
    if (downloads_.fetchAgain(guid)) screen_.downloadStarted(message);
    screen_.reloadRowOfMessage(message);
    return;
  }
  if (!services_.media) return;
  playedHere_ = true;
  services_.media->playVoice(*file, message, this);
}

void ChatRowActions::tapAttachment(const MessageObject& message) {
  if (!message || (message->msgType != data::MsgTypeFile && message->msgType != data::MsgTypeFolder)) return;
  if (screen_.isRecordingSound()) return;
  const data::Message& m = *message;
  if (m.attachmentType == "2") {
    open(openings_.folderList, m, std::nullopt);
    return;
  }
  if (m.isDocFile) {
    auto file = std::make_shared<core::DocumentFile>();
    file->name = m.attachmentName;
    file->ObjID = m.attachmentGuid;
    file->fileSize = m.attachmentSize;
    if (auto record = downloadedRecordOf(m.attachmentGuid.value_or(""))) {
      file->createName = record->attachmentCreater;
      file->createDate = record->attachmentCreateDate;
      file->modifyDate = record->attachmentModifyDate;
    }
    open(openings_.documentDetail, file);
    return;
  }
  open(openings_.attachmentDetail, m.attachmentGuid.value_or(""), m.attachmentName.value_or(""),
       m.attachmentSize.value_or(""));
}

void ChatRowActions::tapMixPiece(const MessageObject& message, int pieceIndex) {
  if (!message || pieceIndex < 0) return;
  // The row showed the normalised pieces, one each: the index names one of them.
  const std::vector<data::MixModel> pieces = normalizedMixPieces(message->mixArray);
  const auto index = static_cast<std::size_t>(pieceIndex);
  if (index >= pieces.size()) return;
  const data::MixModel& piece = pieces[index];
  if (piece.fileType == kMixTextPiece || piece.fileType == kMixPicturePiece) return;
  if (piece.type == "1") {
    auto guid = mixPieceGuid(piece);
    auto stored = mixPieceStoredName(piece);
    // Without an ID there is nothing to fetch.
    if (!guid || !stored) return;
    open(openings_.attachmentDetail, *guid, *stored, piece.size.value_or(""));
  } else if (piece.type == "2") {
    auto listing = folderListingOf(*message, pieces, index);
    if (!listing) return;
    // The folder screen gets a copy: the chat's message keeps its own content.
    data::Message folder = *message;
    folder.attachmentHost = piece.fshost;
    folder.content = *listing;
    open(openings_.folderList, folder, std::optional<std::int64_t>(6));
  }
}

void ChatRowActions::amplifyImage(const MessageObject& message, const std::vector<ui::Image>& pictures) {
  // Each picture's file with the size it has when whole: a shorter one is not opened.
  std::vector<std::pair<std::filesystem::path, MessageRowMedia::WholeSize>> candidates;
  auto folder = fileFolder();
  if (message && folder) {
    const MessageRowMedia media = services_.media ? services_.media->rowMedia() : MessageRowMedia{};
    const MixPictureNames names(media);
    for (const data::MixModel& piece : normalizedMixPieces(message->mixArray)) {
      if (piece.fileType != kMixPicturePiece) continue;
      auto name = names.of(piece);
      if (name && platform::isSafeFileName(*name)) candidates.emplace_back(*folder / *name, mixPieceWholeSize(piece));
    }
  }
  // The headers of a row's hundreds of pictures are read off the main
  // thread, as a picture row's tap reads the chat's; the viewer opens on
  // those that read, else on the row's own pictures, unless another tap
  // came in the meantime, the screen went, or it is no longer on top.
  auto found = std::make_shared<std::vector<std::filesystem::path>>();
  const std::uint64_t tap = ++pictureTaps_;
  services_.pool.run(
      [candidates = std::move(candidates), found] {
        for (const auto& [file, wholeSize] : candidates)
          if (data::isWholeFile(file, wholeSize) && isPictureFile(file)) found->push_back(file);
      },
      [this, alive = std::weak_ptr<bool>(alive_), tap, found, pictures] {
        if (alive.expired() || !answersPictureTap(tap)) return;
        if (!found->empty()) screen_.showPictureFiles(*found, 0);
        else if (!pictures.empty()) screen_.showPictures(pictures, 0);
      });
}

void ChatRowActions::tapHtml(const MessageObject& message) {
  if (message) screen_.showHtml(message->content.value_or(""));
}

void ChatRowActions::tapWholeText(WholeTextMaker text) { screen_.showWholeText(std::move(text)); }

void ChatRowActions::avatarClick(const std::string& account, const std::string& name) {
  if (!account.empty()) open(openings_.userDetails, account, name, screen_.shownConversation());
}

template <typename Opening, typename... Args>
void ChatRowActions::open(const Opening& opening, Args&&... args) {
  ui::Screen* from = screen_.openingScreen();
  if (opening && from) opening(*from, std::forward<Args>(args)...);
}

// ---- Voice playback

void ChatRowActions::stopVoice() {
  if (!playedHere_) return;
  playedHere_ = false;
  if (services_.media) services_.media->playSoundStop();
  if (playing_) {
    playing_ = nullptr;
    screen_.voicePlaying(nullptr);
  }
}

void ChatRowActions::recorderDidStartPlay(const std::shared_ptr<data::Message>& message) {
  playing_ = message;
  screen_.voicePlaying(message);
}

void ChatRowActions::recorderDidStopPlay(const std::shared_ptr<data::Message>&) {
  playing_ = nullptr;
  screen_.voicePlaying(nullptr);
}

void ChatRowActions::recorderDidFailPlay(const std::shared_ptr<data::Message>&) {
  playing_ = nullptr;
  screen_.voicePlaying(nullptr);
}

}  // namespace screens
