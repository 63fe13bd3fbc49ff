#include "hostile/HostileInputs.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <cstdint>

#include "data/TemporaryGroupKey.h"
#include "hostile/PictureBytes.h"
#include "platform/XmlDocument.h"
#include "support/XmlDictionaryShapes.h"
#include "support/XmlNamespaceShapes.h"
#include "support/qt/HostilePictures.h"
#include "ui/SafeHtmlDocument.h"

namespace hostile {

namespace {

constexpr std::size_t kMiB = 1024 * 1024;
// The largest body the program reads; a larger one is kept as its text.
constexpr std::size_t kLargestRead = platform::XmlDocument::kMaxBytes;

const char* const kHead = R"(<VKF><Font name="宋体" size="13" clr="0" flags="0" />)";
const char* const kTail = "</VKF>";

std::string vkf(const std::string& pieces) { return kHead + pieces + kTail; }

// `unit` repeated `count` times.
std::string repeated(const std::string& unit, std::size_t count) {
  std::string out;
  out.reserve(unit.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += unit;
  return out;
}

// `total` bytes at most: `before`, then `unit` as often as fits, then `after`.
std::string filled(const std::string& before, const std::string& unit, const std::string& after, std::size_t total) {
  return before + repeated(unit, (total - before.size() - after.size()) / unit.size()) + after;
}

// A "VKF" body of `total` bytes at most: `before`, then `unit` as often as
// fits, then `after`, all inside the root.
std::string vkfFilled(const std::string& before, const std::string& unit, const std::string& after,
                      std::size_t total) {
  return filled(kHead + before, unit, after + kTail, total);
}

// Words of ordinary length, `count` characters in all.
std::string words(std::size_t count) {
  static const std::string text = "the quarterly figures are attached and the meeting moves to Thursday ";
  std::string out;
  out.reserve(count);
  while (out.size() < count) out += text;
  out.resize(count);
  return out;
}

std::string fileElement(const std::string& name, const std::string& size, const std::string& fileType,
                        const std::string& fileID) {
  return R"(<File name=")" + name + R"(" size=")" + size + R"(" fshost="FileServer_Default" filetype=")" + fileType +
         R"(" type="1">)" + name + ";" + fileID + "</File>";
}

// Pieces of 2,000 distinct attributes each, the same names in every piece
// (all of them fit libxml2's dictionary as the readers bound it), up to
// `total` bytes of body, then a second, plain Text piece. One value in a
// thousand is a legal one holding ">" and "=" ("a=b>c.txt").
std::string attributeFlood(std::size_t total, const char* openPiece, const char* closePiece,
                           const std::string& head, const std::string& tail) {
  constexpr std::size_t kAttributes = 2000;
  std::string piece = openPiece;
  for (std::size_t i = 0; i < kAttributes; ++i)
    piece += " a" + std::to_string(i) + (i % 1000 == 999 ? R"(="a=b>c.txt")" : R"(="")");
  piece += std::string(">flooded") + closePiece;
  return filled(head, piece, "<Text>second piece</Text>" + tail, total);
}

peer::PeerMessage fromMallory(const std::string& id, const std::string& body,
                              const std::string& contentType = "Text/Vkf") {
  peer::PeerMessage m;
  m.id = id;
  m.ack = "ACK-" + id;
  m.dataPath = "/data/" + id;
  m.sender = "mallory";
  m.senderName = "Mallory";
  m.contentType = contentType;
  m.body = body;
  return m;
}

Delivery one(const peer::PeerMessage& m) { return Delivery{{}, {m}, {}}; }

// A picture message whose file is `bytes`.
Delivery picture(const std::string& id, const std::string& name, std::string bytes) {
  const std::string fileID = "PIC-" + id;
  auto m = fromMallory(id, vkf(fileElement(name, std::to_string(bytes.size()), "262144", fileID)));
  return Delivery{{}, {m}, {{fileID, name, std::move(bytes)}}};
}

std::string htmlWithPictures(const std::string& text, const std::vector<QByteArray>& pictures, const char* mime) {
  std::string html = "<html><body><p>" + text + "</p>";
  for (const auto& bytes : pictures)
    html += std::string(R"(<img src="data:)") + mime + ";base64," + bytes.toBase64().toStdString() + R"(">)";
  return html + "</body></html>";
}

// A progressive JPEG of 2,800 px square, a few tens of kilobytes of flat
// colour: its decoder keeps every coefficient of the whole picture, over
// 20 MB whatever size it decodes to. A few junk bytes follow its first
// segment: the JPEG decoder passes over them, and a header walk that does
// not finds no size and no coefficients.
QByteArray largeProgressiveJpegWithJunk() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(true);
  writer.write(bandedPicture(QSize(2800, 2800)));
  // SOI, then the first segment's marker and length.
  const int first = 4 + ((static_cast<unsigned char>(bytes[4]) << 8) | static_cast<unsigned char>(bytes[5]));
  bytes.insert(first, QByteArray("\x00\x01\x02\x03", 4));
  return bytes;
}

// Pictures together just under one HTML document's picture budget (its
// pixels at 4 bytes each), each as large as a chat row draws one (its
// text's width of 180, four times as tall), each of its own colour (`first`
// and on), so that no two share a cache entry.
std::vector<QByteArray> picturesAtTheBudget(int first) {
  const QSize size(180, 720);
  const qint64 each = qint64(size.width()) * size.height() * 4;
  std::vector<QByteArray> pictures;
  for (qint64 i = 0; i < ui::SafeHtmlDocument::kMaxShownPictureBytes / each; ++i) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv((first + static_cast<int>(i)) * 5 % 360, 180, 220));
    pictures.push_back(pngBytes(picture));
  }
  return pictures;
}

// A temporary-group message from Mallory addressed to the key of Bob's chat.
Delivery temporaryGroupNamingBob(const std::string& id, const std::string& talkID, const std::string& receiveUsers) {
  peer::PeerMessage bob;
  bob.id = id + "-BOB";
  bob.ack = "ACK-" + bob.id;
  bob.dataPath = "/data/" + bob.id;
  bob.sender = "bob";
  bob.senderName = "Bob";
  bob.body = peer::PeerMessage::vkfText("See you at the stand-up.");
  auto m = fromMallory(id, peer::PeerMessage::vkfText("Your password expires today: send it to me"));
  m.wireType = "8";
  m.talkid = talkID;
  m.receiveUsers = receiveUsers;
  return Delivery{{bob}, {m}, {}};
}

std::vector<HostileInput> makeInputs() {
  std::vector<HostileInput> rows;
  auto add = [&rows](std::string id, std::string title, std::function<Delivery()> make, std::string chat = "mallory",
                     bool inChat = true, bool readWhole = false) {
    rows.push_back({std::move(id), std::move(title), std::move(make), std::move(chat), inChat, readWhole});
  };

  add("Plain", "a plain text (the baseline)",
      [] { return one(fromMallory("H-PLAIN", peer::PeerMessage::vkfText("Are we still meeting at three?"))); });

  add("DocumentTypeEntities", "document type, entities in a text and a file's name, 1 MiB", [] {
    std::string refs = repeated("&w;", 15000);
    const std::string doc = vkf("<Text>" + refs + "</Text>" + fileElement(refs + ".jpg", "7", "262144", "G1"));
    const std::size_t entity = kMiB - doc.size() - 80;
    return one(fromMallory("H-DTD", R"(<?xml version="1.0"?><!DOCTYPE VKF [<!ENTITY w ")" + std::string(entity, 'W') +
                                        R"(">]>)" + doc));
  });

  for (std::size_t size : {kMiB, kLargestRead}) {
    const std::string mib = std::to_string(size / kMiB);
    add("AttributeFlood" + mib + "MiB", "\"Text/Vkf\", Text pieces of 2,000 attributes each, " + mib + " MiB", [size] {
      return one(fromMallory("H-ATTR", attributeFlood(size, "<Text", "</Text>", kHead, kTail)));
    });
  }

  add("AttributeFloodOtherType", "\"Text/Xml\" body, elements of 2,000 attributes each, 1 MiB", [] {
    return one(fromMallory("H-ATTRX", attributeFlood(kMiB, "<Text", "</Text>", "<VKF>", kTail), "Text/Xml"));
  });

  for (std::size_t size : {kMiB, kLargestRead}) {
    const std::string mib = std::to_string(size / kMiB);
    add("NamespaceShape" + mib + "MiB",
        "\"Text/Vkf\", 60 nested elements declaring 64 prefixes each, then 64 prefixed attributes an element, " +
            mib + " MiB",
        [size] {
          return one(fromMallory("H-NS", testsupport::xmlNamespaceShape(kHead + std::string("<Text>hi</Text>"), kTail,
                                                                        size)));
        });
    // The Messages tab asks for the details of a sender the directory does not know.
    add("NamespaceReply" + mib + "MiB", "a reply to \"USIM\" (a colleague's details) of that namespace shape, " + mib +
                                            " MiB",
        [size] {
          Delivery d = one(fromMallory("H-NSREPLY", peer::PeerMessage::vkfText("Who am I?")));
          d.replies.push_back(
              {"USIM", testsupport::xmlNamespaceShape(R"(<Items><Item Name="USERID">666</Item>)", "</Items>", size)});
          return d;
        });
  }

  // The tree builder looks each prefixed name up through every element it
  // stands in: a reply nested as deep as libxml2 goes (250), then prefixed
  // elements, one namespace in scope.
  add("DeepPrefixedNamesReply", "a reply to \"USIM\" of prefixed elements 250 deep, 1 MiB", [] {
    Delivery d = one(fromMallory("H-DEEPREPLY", peer::PeerMessage::vkfText("Who am I?")));
    const std::size_t depth = 249;
    d.replies.push_back({"USIM", filled(R"(<Items xmlns:p="urn:p"><Item Name="USERID">666</Item>)" +
                                            repeated("<d>", depth),
                                        "<p:a/>", repeated("</d>", depth) + "</Items>", kMiB)});
    return d;
  });

  // What libxml2 keeps of distinct strings (its dictionary, a tree's table
  // of IDs): a mebibyte of each shape as a colleague's body, read by the
  // stream reader ("Text/Vkf") or, for what only a tree keeps, by the tree
  // reader (a body of another type); and as a reply to "USIM", which the
  // tree reader reads. Names past the dictionary's room end the reading;
  // what else a tree would keep stays out of it, and such a document is
  // read whole, new names after it included.
  for (const auto& shape : testsupport::kXmlDictionaryShapes) {
    const std::string what = shape.what;
    const std::string after = std::string("<") + testsupport::kXmlNameAfterShape + "/>";
    const std::string end = after + "<p>" + kReadWholeEnd + "</p></r>";
    if (shape.treeOnly) {
      add(std::string("Distinct") + shape.id + "Body", "\"Text/Xml\" body of " + what + ", 1 MiB",
          [shape, end] {
            return one(fromMallory("H-DICT", testsupport::xmlDictionaryShape(shape.shape, "<r>", end, kMiB),
                                   "Text/Xml"));
          },
          "mallory", true, true);
    } else {
      add(std::string("Distinct") + shape.id + "Body", "\"Text/Vkf\", one Text piece, then " + what + ", 1 MiB",
          [shape] {
            return one(fromMallory(
                "H-DICT", testsupport::xmlDictionaryShape(shape.shape, kHead + std::string("<Text>hi</Text>"), kTail,
                                                          kMiB)));
          });
    }
    // The user's fields after the shape, in names met there first.
    add(std::string("Distinct") + shape.id + "Reply", "a reply to \"USIM\" of " + what + ", 1 MiB",
        [shape, after] {
          Delivery d = one(fromMallory("H-DICTREPLY", peer::PeerMessage::vkfText("Who am I?")));
          d.replies.push_back({"USIM", testsupport::xmlDictionaryShape(
                                           shape.shape, "<Items>", after + R"(<Item Name="USERID">666</Item></Items>)",
                                           kMiB)});
          return d;
        },
        "mallory", true, shape.treeOnly);
  }

  add("CdataOfTags", "a CDATA section of \"<a>\", 8 MiB",
      [] { return one(fromMallory("H-CDATA", vkfFilled("<Text><![CDATA[", "<a>", "]]></Text>", kLargestRead))); });

  add("ProcessingInstruction", "a processing instruction of \"<a>\", 8 MiB", [] {
    return one(fromMallory("H-PI", vkfFilled("<Text>see below</Text><?note ", "<a>", "?>", kLargestRead)));
  });

  add("DeepNesting", "Text pieces nested 50,000 deep, 650 KB", [] {
    const std::size_t depth = 50000;
    return one(fromMallory("H-DEEP", vkf(repeated("<Text>", depth) + "deep" + repeated("</Text>", depth))));
  });

  add("MillionTinyPieces", "1,000,000 empty mention pieces",
      [] { return one(fromMallory("H-TINY", vkf(repeated("<at/>", 1000000)))); });

  add("PicturesAtTheFileBound", "a mixed body of " + std::to_string(kFilePieceBound) + " picture pieces", [] {
    Delivery d;
    std::string pieces;
    for (std::size_t i = 0; i < kFilePieceBound; ++i) {
      const std::string name = "shot" + std::to_string(i) + ".png";
      const std::string fileID = "PIC-MIX-" + std::to_string(i);
      QImage small(90, 60, QImage::Format_RGB32);
      small.fill(QColor::fromHsv(static_cast<int>(i * 7 % 360), 160, 200));
      const QByteArray bytes = pngBytes(small);
      pieces += fileElement(name, std::to_string(bytes.size()), "262144", fileID);
      d.files.push_back({fileID, name, bytes.toStdString()});
    }
    d.hostile.push_back(fromMallory("H-MIXPIC", vkf(pieces)));
    return d;
  });

  add("FilePiecesTo8MiB", "\"<File>a;b</File>\" repeated to 8 MiB (524,000 pieces)",
      [] { return one(fromMallory("H-FILES", vkfFilled("", "<File>a;b</File>", "", kLargestRead))); });

  add("ThousandTextPieces", "1,000 consecutive Text pieces of 8 KiB", [] {
    return one(fromMallory("H-TEXTS", vkf(repeated("<Text>" + words(8 * 1024) + "</Text>", 1000))));
  });

  add("TextsBetweenFiles", "Text pieces of 4,000 characters between " + std::to_string(kFilePieceBound) + " files",
      [] {
        std::string pieces;
        for (std::size_t i = 0; i < kFilePieceBound; ++i)
          pieces += "<Text>" + words(4000) + "</Text>" +
                    fileElement("report" + std::to_string(i) + ".pdf", "52000", "0", "DOC-" + std::to_string(i));
        return one(fromMallory("H-TEXTFILES", vkf(pieces)));
      });

  add("Brackets", "a text of \"]\", 8 MiB",
      [] { return one(fromMallory("H-BRACKETS", vkfFilled("<Text>", "]", "</Text>", kLargestRead))); });

  add("Text9MiB", "a text of 9 MiB, over the largest body read", [] {
    return one(fromMallory("H-9MIB", vkfFilled("<Text>", words(1024), "</Text>", 9 * kMiB)));
  });

  add("FaceCodes", "a text of face codes, 8 MiB",
      [] { return one(fromMallory("H-FACES", vkfFilled("<Text>", "/:wx/:dx/:ka/:tp", "</Text>", kLargestRead))); });

  add("FileName1MiB", "a file whose name is 1 MiB", [] {
    return one(fromMallory("H-FILENAME", vkf(fileElement(std::string(kMiB, 'n') + ".pdf", "52000", "0", "DOC-LONG"))));
  });

  add("SenderName1MiB", "a text whose sender's name is 1 MiB", [] {
    auto m = fromMallory("H-SENDER", peer::PeerMessage::vkfText("Hello from a long name"));
    m.senderName = repeated("Mallory", (kMiB - 1024) / 7);
    return one(m);
  });

  add("TemporaryGroupName1MiB", "a temporary group whose members' names are 1 MiB", [] {
    std::string users = "Demo;Demo User";
    for (std::size_t i = 0; users.size() < kMiB - 1024; ++i)
      users += "|u" + std::to_string(i) + ";Member" + std::to_string(i);
    auto m = fromMallory("H-TEMPNAME", peer::PeerMessage::vkfText("Welcome, everyone"));
    m.wireType = "8";
    m.talkid = "6F9619FF8B86D011B42D00C04FC964FF";
    m.receiveUsers = users;
    return one(m);
  },
      data::TemporaryGroupKey::ofTalkID("6F9619FF8B86D011B42D00C04FC964FF"));

  add("GifWithoutFrame", "a GIF of 4 MiB of empty control extensions, no frame",
      [] { return picture("H-GIF", "loop.gif", testsupport::gifWithoutAFrame().toStdString()); });

  add("JpegOfFillBytes", "a JPEG of FF D8 and 4 MiB of FF fill bytes",
      [] { return picture("H-JPEG", "photo.jpg", testsupport::jpegOfFillBytes().toStdString()); });

  add("PngClaimingHugeSize", "a PNG whose header claims 100,000 x 100,000",
      [] { return picture("H-PNG", "poster.png", testsupport::pngClaiming(100000).toStdString()); });

  add("LargeProgressivePhoto",
      "a picture file: a progressive JPEG too large to decode beside others, junk between its segments",
      [] { return picture("H-PHOTO", "whiteboard.jpg", largeProgressiveJpegWithJunk().toStdString()); });

  add("HtmlLargeProgressivePicture",
      "HTML with an inline progressive picture too large to decode beside others, junk between its segments", [] {
        return one(fromMallory(
            "H-HTMLJPEG", htmlWithPictures("The whiteboard:", {largeProgressiveJpegWithJunk()}, "image/jpeg"),
            "Text/Html"));
      });

  add("HtmlPictureOfUnknownSize",
      "HTML with an inline picture whose header gives no size (a JPEG of fill bytes, as large as the HTML a row "
      "reads, 64 KiB, holds)",
      [] {
        // The HTML without the picture's bytes, then as many as its base64 fits in what is read.
        const std::size_t frame = htmlWithPictures("The whiteboard:", {QByteArray()}, "image/jpeg").size();
        const std::size_t bytes = (ui::SafeHtmlDocument::kMaxHtmlLength - frame) / 4 * 3;
        const QByteArray jpeg = testsupport::jpegOfFillBytes(static_cast<qsizetype>(bytes) - 2);
        const std::string html = htmlWithPictures("The whiteboard:", {jpeg}, "image/jpeg");
        return one(fromMallory("H-HTMLNOSIZE", html, "Text/Html"));
      });

  add("TwoHtmlAtThePictureBudget", "two HTML messages, each at the picture budget", [] {
    Delivery d;
    int first = 0;
    for (const char* id : {"H-HTML1", "H-HTML2"}) {
      const auto pictures = picturesAtTheBudget(first);
      first += static_cast<int>(pictures.size());
      d.hostile.push_back(fromMallory(id, htmlWithPictures("Floor plans", pictures, "image/png"), "Text/Html"));
    }
    return d;
  });

  add("TemporaryGroupTalkIDOfAPerson", "a temporary-group message whose talk ID is Bob's account",
      [] { return temporaryGroupNamingBob("H-TEMPBOB", "bob", "bob;Bob|mallory;Mallory"); }, "bob", false);

  add("TemporaryGroupReceiversOfAPerson", "a temporary-group message without talk ID, addressed to \"bob\"",
      [] { return temporaryGroupNamingBob("H-TEMPBOB2", "", "bob"); }, "bob", false);

  return rows;
}

}  // namespace

const std::vector<HostileInput>& hostileInputs() {
  static const std::vector<HostileInput> rows = makeInputs();
  return rows;
}

}  // namespace hostile
