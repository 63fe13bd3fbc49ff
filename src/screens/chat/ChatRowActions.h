#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QString>

#include "data/MixModel.h"
#include "data/PlayerDelegate.h"
#include "screens/chat/ChatOpenings.h"
#include "screens/chat/ChatRowDownloads.h"
#include "screens/chat/ChatRowList.h"
#include "screens/chat/ChatServices.h"
#include "screens/messages/rows/MixPieces.h"
#include "screens/messages/rows/ConversationCellDelegate.h"
#include "ui/Image.h"

namespace ui {
class Screen;
}

namespace screens {

// What the row actions ask of the screen that shows the rows; every
// operation is optional, so tests drive the actions without widgets.
class ChatRowActionsScreen {
 public:
  virtual ~ChatRowActionsScreen() = default;
  // The message's row shows something new (a download started or failed).
  virtual void reloadRowOfMessage(const MessageObject& /*message*/) {}
  // The download of the message's file is asked for (again).
  virtual void downloadStarted(const MessageObject& /*message*/) {}
  // A download started here failed: the rows waiting for that file stop
  // waiting (a tap fetches it again).
  virtual void downloadFailed(const std::string& /*guid*/) {}
  // A picture the person asked for by a tap could not be had: the screen
  // shows this sentence (with why) as an error notice.
  virtual void showDownloadFailure(const std::string& /*text*/) {}
  // The picture viewer over the window, on the picture at `index` of these
  // picture files (each decoded at the screen's size while near the page shown).
  virtual void showPictureFiles(const std::vector<std::filesystem::path>& /*files*/, int /*index*/) {}
  // The picture viewer over pictures in hand, on the one at `index`.
  virtual void showPictures(const std::vector<ui::Image>& /*pictures*/, int /*index*/) {}
  // A message's HTML in a web view that runs no scripts and loads nothing remote.
  virtual void showHtml(const std::string& /*html*/) {}
  // A message's whole text, of which its row shows the beginning, in the
  // text preview, which makes it off the main thread.
  virtual void showWholeText(WholeTextMaker /*text*/) {}
  // The screen on whose navigation stack the openings push; none, nothing opens.
  virtual ui::Screen* openingScreen() { return nullptr; }
  // The conversation shown, handed on to a person's details.
  virtual ChatRecordSubject shownConversation() const { return {}; }
  // A voice clip is being recorded: file and folder taps wait.
  virtual bool isRecordingSound() const { return false; }
  // The clip of `message` started playing (its row animates), or stopped
  // or failed (null: no row animates).
  virtual void voicePlaying(const MessageObject& /*message*/) {}
  // The length of the clip stored under `attachmentName` became known: its
  // rows show it once rebuilt.
  virtual void voiceLengthKnown(const std::string& /*attachmentName*/) {}
  // The thumbnail of the picture file `fileName` was decoded: the rows
  // showing it (a picture message's, a mixed message's piece) show it once
  // rebuilt.
  virtual void thumbnailReady(const std::string& /*fileName*/) {}
  // The download of the file stopped as too large for it: its rows show
  // the failure mark, which a tap turns into a download without the
  // automatic limit.
  virtual void downloadStoppedTooLarge(const std::string& /*guid*/) {}
};

// What a chat screen and the history viewer do when a row is built or
// tapped: the downloads an unfetched picture or voice clip needs, the
// picture viewer over the conversation's readable pictures, voice play and
// stop, the HTML view, the file, folder and document screens, and the
// pieces of mixed messages. No widget is made here: the screen hands in
// what it shows and is told what to show.
class ChatRowActions : private data::PlayerDelegate {
 public:
  // Opens what `services.openings` offers.
  ChatRowActions(ChatServices& services, ChatRowActionsScreen& screen);
  ~ChatRowActions() override;
  ChatRowActions(const ChatRowActions&) = delete;
  ChatRowActions& operator=(const ChatRowActions&) = delete;

  void setOpenings(ChatOpenings openings) { openings_ = std::move(openings); }
  ChatRowDownloads& downloads() { return downloads_; }
  const ChatRowDownloads& downloads() const { return downloads_; }

  // ---- When a row is built for display (never when it is only measured)
  // An unfetched picture or voice clip starts its download (a picture only
  // while online, marking itself failed offline); a mixed message's pieces
  // are normalised and its pictures without a thumbnail are fetched while
  // online. Each file is asked for at most once while it loads.
  void rowWillShow(const MessageObject& message, bool online);

  // ---- Taps
  // A picture row: starts the download again (saying why when that cannot
  // be, or when the download then fails), waits while it loads, or
  // opens the viewer on this picture among the readable pictures of `rows`
  // once the pool has found them (the main thread reads none of their
  // files), provided the screen (its openingScreen) is still on top then.
  void tapImage(const MessageObject& message, const std::vector<MessageObject>& rows, bool online);
  // A voice row (its bubble or its failure mark): fetches a failed or
  // missing clip, saying why when that download then fails, or plays it.
  void tapSound(const MessageObject& message);
  // A file or folder row (ignored while a voice clip is recorded).
  void tapAttachment(const MessageObject& message);
  // A mixed row's file or folder piece, by its index among the row's pieces
  // (which are the normalised pieces, one each); an index past them opens nothing.
  void tapMixPiece(const MessageObject& message, int pieceIndex);
  // A mixed row's pictures: the viewer on the first, over the files of the
  // message's picture pieces (the row's `pictures` when none reads), once
  // the pool has read their headers, provided the screen is still on top then.
  void amplifyImage(const MessageObject& message, const std::vector<ui::Image>& pictures);
  // An HTML row.
  void tapHtml(const MessageObject& message);
  // A text cut short in its row (a text row, a mixed row's text piece, a
  // system row): the whole text, as `text` makes it.
  void tapWholeText(WholeTextMaker text);
  // An incoming row's avatar: the sender's details.
  void avatarClick(const std::string& account, const std::string& name);

  // ---- The viewer's pictures
  // The picture files of the picture messages among `rows`, in order, and
  // the index of `tapped` among them (the next one when its own file does
  // not read as a picture, the last one when none after it reads; the last
  // match when several rows carry its GUID). The index is always a
  // picture's. Only the files' headers are read: the viewer decodes the
  // pictures it shows.
  struct Pictures {
    std::vector<std::filesystem::path> files;
    int index = 0;
  };
  static Pictures picturesFor(const std::vector<MessageObject>& rows, const data::Message& tapped,
                              const std::filesystem::path& fileFolder);
  // The last viewer's picture files.
  const std::vector<std::filesystem::path>& photos() const { return photos_; }
  int mIndexOfImage() const { return mIndexOfImage_; }

  // The message whose clip plays now, if any.
  const MessageObject& playingMessage() const { return playing_; }
  // The screen goes: the clip stops and the media manager forgets it.
  void stopVoice();

 private:
  // A download started here failed; one a tap asked for is said.
  void rowDownloadFailed(const std::string& guid);
  // Whether what the pool found for picture tap `tap` may still open the
  // viewer: no later tap came, and the screen is still on top (a late
  // answer acts only where it was asked).
  bool answersPictureTap(std::uint64_t tap) const;
  void recorderDidStartPlay(const std::shared_ptr<data::Message>& message) override;
  void recorderDidStopPlay(const std::shared_ptr<data::Message>& message) override;
  void recorderDidFailPlay(const std::shared_ptr<data::Message>& message) override;
  // Calls `opening` with the screen to push on, when both are there.
  template <typename Opening, typename... Args>
  void open(const Opening& opening, Args&&... args);

  ChatServices& services_;
  ChatRowActionsScreen& screen_;
  ChatOpenings openings_;
  ChatRowDownloads downloads_;
  std::vector<std::filesystem::path> photos_;
  int mIndexOfImage_ = 0;
  MessageObject playing_;
  bool playedHere_ = false;
  std::shared_ptr<void> durationListener_;
  std::shared_ptr<void> thumbnailListener_;
  // Downloads of pictures and voice clips a tap asked for, until they
  // fail: the sentence that says so.
  std::map<std::string, const char*> askedByTap_;
  // The last picture tap: an earlier one's pictures, found late, open nothing.
  std::uint64_t pictureTaps_ = 0;
  // The pool's completions check that the actions still live.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// ---- Mixed messages' pieces
// The pieces as a mixed row shows them: a text piece takes on the texts of
// the text pieces right after it, which go. Normalised pieces stay the same
// when normalised again.
std::vector<data::MixModel> normalizedMixPieces(const std::vector<data::MixModel>& pieces);
// The name under which a piece's file is stored in the file folder, by the
// file client's rule for its GUID and its name (a picture's from its
// information, a file's its own); nothing without a GUID.
std::optional<std::string> mixPieceStoredName(const data::MixModel& piece);

// The sentence said when the download of the file `guid`, asked for by a
// tap, failed or could not start: `sentence` (the table's key, a picture's
// by default), with why when it is known (no connection, the file
// server's refusal).
std::string downloadFailureText(const std::string& guid, bool online, const char* sentence = nullptr);

// Whether a message's file comes from elsewhere (received, or sent by the
// own account from another device) and so must be downloaded to be shown.
bool isFetchedElsewhere(const data::Message& message);

}  // namespace screens
