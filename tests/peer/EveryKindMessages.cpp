/*
 * Builds one scripted message of each content kind for a chat or group test, all from the same
 * sender and spaced a minute apart. Two private helpers assemble the folder and mixed bodies,
 * while text, picture, voice and file bodies come from PeerMessage's own builders. Each message
 * gets an ID, acknowledgement and data path derived from `prefix`, and group targets switch the
 * wire type and addressing.
 */
#include "peer/EveryKindMessages.h"

#include "platform/Dates.h"

namespace peer {

namespace {

// Font element placed first in every hand-built body, ahead of the content elements.
const char* kFont = "<Font name=\"Sans\" size=\"13\" clr=\"0\" flags=\"1\" />";

// A type "2" file element whose content is the folder name, a semicolon, then the listing as
// "name/size" entries joined by "|".
std::string folderBody(const std::string& name, const std::string& size, const std::string& listing) {
  return std::string("<VKF>") + kFont + "<File name=\"" + name + "\" size=\"" + size +
         "\" fshost=\"FileServer_Default\" filetype=\"0\" type=\"2\">" + name + ";" + listing + "</File></VKF>";
}

// A text element followed by a type "1" file element whose content is the file name, a semicolon
// and `fileID`.
std::string mixedBody(const std::string& text, const std::string& file, const std::string& size,
                      const std::string& fileID) {
  return std::string("<VKF>") + kFont + "<Text>" + text + "</Text><File name=\"" + file + "\" size=\"" + size +
         "\" fshost=\"FileServer_Default\" filetype=\"0\" type=\"1\">" + file + ";" + fileID + "</File></VKF>";
}

}  // namespace

std::vector<PeerMessage> messagesOfEveryKind(const EveryKindTarget& target, const std::string& prefix,
                                             const std::string& firstSent) {
  struct Kind {
    std::string contentType, body;
  };
  // The order here fixes the numbering: the text message becomes `prefix`-1 and the mixed one
  // `prefix`-7.
  const std::vector<Kind> kinds = {
      {"Text/Vkf", PeerMessage::vkfText("Here is everything for the review [微笑]")},
      {"Text/Vkf", PeerMessage::vkfFile("whiteboard.jpg", "48213", "262144", prefix + "-IMG")},
      {"Text/Vkf", PeerMessage::vkfFile("note.amr", "5120", "8192", prefix + "-VOICE")},
      {"Text/Vkf", PeerMessage::vkfFile("minutes.docx", "20480", "0", prefix + "-FILE")},
      {"Text/Vkf", folderBody("Designs", "90000", "logo.png/30000|banner.png/60000")},
      {"Text/Html", "<html><body><b>Release notes</b><p>Version 2.1 is out.</p></body></html>"},
      {"Text/Vkf", mixedBody("Agenda attached:", "agenda.pdf", "3072", prefix + "-MIX")},
  };
  // A `firstSent` that does not parse falls back to time 0, so the dates then count from the
  // epoch.
  const auto start = platform::parseGmt(firstSent, platform::kDateTimePattern).value_or(0);
  std::vector<PeerMessage> messages;
  int n = 0;
  for (const auto& kind : kinds) {
    PeerMessage m;
    m.id = prefix + "-" + std::to_string(++n);
    m.ack = "ACK-" + m.id;
    m.dataPath = "/data/" + m.id;
    m.sender = target.sender;
    m.senderName = target.senderName;
    m.domain = target.domain;
    m.contentType = kind.contentType;
    m.body = kind.body;
    // `n` is already incremented here, so the first message gets `start` itself and the third gets
    // `start` + 120 seconds.
    m.sendDate = platform::formatGmt(start + 60 * (n - 1), platform::kDateTimePattern);
    // An empty group ID leaves the PeerMessage defaults in place for a single chat.
    if (!target.groupID.empty()) {
      m.wireType = "11";
      // The server's group talk ID: domain, the group's name, the group's ID.
      m.talkid = target.domain + "_" + target.groupName + "_" + target.groupID;
      m.receiveUsers = "Kvx_GroupDis:" + target.groupID;
    }
    messages.push_back(std::move(m));
  }
  return messages;
}

}  // namespace peer
