#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

namespace screens {

// The downloads one chat screen (or the history viewer) starts for its rows:
// the file's information is asked for first; when the file client's
// information notice arrives for a file started here whose information is
// still awaited, its data is asked for, from where a download cut short
// left its part (FileTransfers::resumePoint), else from the start. Every other
// information notice is ignored: one for a file that is downloading or has
// finished (another screen asked for its information) asks for nothing.
// The file client joins a request for a file that is downloading to the
// running download, so the chat and the history asking for one file fetch
// it once. The information notice comes on the file client's queue and is
// handled on the main thread, where the rows add to the list.
//
// A file is asked for at most once while its download runs, however often
// its row is built or measured or tapped; once it has ended here (finished,
// failed or stopped as too large) a row does not start it again by itself,
// only a tap does. One rule for pictures, mixed pieces and voice clips. A
// download started here that fails (the data could not be had, the server
// cancelled it, or the connection ended under it) is told to `failed`, so
// its row stops waiting for it.
//
// Downloads a row starts by itself (a picture or voice clip shown) stop at
// kAutomaticLimit bytes, by the server's size or by the bytes that came;
// one the person asked for (a tap) may bring the screens' 100 MiB.
class ChatRowDownloads {
 public:
  static constexpr std::uint64_t kAutomaticLimit = 10 * 1024 * 1024;
  using FailureHandler = std::function<void(const std::string& guid)>;
  ChatRowDownloads(platform::NotificationCenter& notifications, platform::RunLoop& loop, FailureHandler failed = {});
  ~ChatRowDownloads();
  ChatRowDownloads(const ChatRowDownloads&) = delete;
  ChatRowDownloads& operator=(const ChatRowDownloads&) = delete;

  // Asks for the file's information unless a download of it started here
  // still runs, or, unless `tapped`, has ended here; true when it asked. An
  // empty GUID starts nothing. A tapped download has no automatic limit.
  // A row that asks for its file again (a tap on a failed picture, a
  // failed voice clip) calls this with `tapped`.
  bool start(const std::string& guid, bool tapped = false);
  // A tapped voice clip whose file is missing: asked for again without
  // entering the file client's download list.
  bool fetchAgain(const std::string& guid);
  bool isRunning(const std::string& guid) const { return running_.contains(guid); }
  // Whether a download of the file started here ended (and none runs now).
  bool hasEnded(const std::string& guid) const { return ended_.contains(guid); }
  // The byte limit the download of the file runs with.
  std::uint64_t limitOf(const std::string& guid) const;
  // Told (main thread) the GUID of a download started here that stopped as
  // too large: its row waits for a tap.
  std::function<void(const std::string& guid)> onTooLarge;
  // Every file started here, in the order started; entries stay for the
  // screen's life.
  const std::vector<std::string>& mDownloadFileArray() const { return started_; }
  // Whether the file's information, asked for here, has not arrived yet.
  bool awaitsInfo(const std::string& guid) const { return awaitingInfo_.contains(guid); }

 private:
  bool begin(const std::string& guid, bool tapped);
  void infoArrived(const std::string& guid);
  void ended(const platform::Notification& notification, bool failed);

  platform::RunLoop& loop_;
  FailureHandler failed_;
  std::vector<std::string> started_;
  std::set<std::string> running_;
  // Running here, their information not arrived: the data is asked for when it does.
  std::set<std::string> awaitingInfo_;
  std::set<std::string> ended_;
  std::map<std::string, std::uint64_t> limits_;
  std::vector<platform::ObserverToken> observers_;
  // Main-thread hops check it, so none runs after the screen went.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace screens
