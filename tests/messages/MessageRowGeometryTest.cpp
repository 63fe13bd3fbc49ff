// The message rows' geometry and texts from their tables: every row kind in
// both directions, single and group, with the heights the screens give them.
#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <sstream>

#include "support/TempDir.h"
#include "screens/messages/rows/MessageRowGeometry.h"
#include "screens/messages/rows/MessageRowTexts.h"

namespace screens {
namespace {

using namespace rowgeometry;

// Checks the pure geometry and text functions behind the message rows against two tab-separated
// tables, plus a few cases written out in the code. Each geometry row holds a kind, input fields
// and expected fields, all space-separated key=value items. fields parses them, compute maps the
// inputs onto the matching rowgeometry call and collects every frame by name, and each expected
// key is compared with rectText of that frame, or with the height under H. Only the keys a row
// lists are checked, so a row may check as few frames as it likes. The text table is dispatched on
// its first column the same way.
std::map<std::string, std::string> fields(const std::string& text) {
  std::map<std::string, std::string> map;
  std::istringstream in(text);
  std::string item;
  while (in >> item) {
    const auto eq = item.find('=');
    // An item without '=' becomes a key with an empty value, and a repeated key keeps its last
    // value.
    map[item.substr(0, eq)] = eq == std::string::npos ? "" : item.substr(eq + 1);
  }
  return map;
}

// Parses "WxH", e.g. "120x90" into 120 by 90. Text without an 'x' gives an empty default size, and
// std::stod throws on a part that is not a number.
QSizeF sizeOf(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos) return {};
  return QSizeF(std::stod(text.substr(0, x)), std::stod(text.substr(x + 1)));
}

std::string rectText(const QRectF& r) {
  // Only a rect with zero width and height at the origin is written "none"; a zero-size frame
  // anywhere else still prints its position.
  if (r.isNull() && r.topLeft().isNull()) return "none";
  std::ostringstream out;
  out << r.x() << "," << r.y() << "," << r.width() << "," << r.height();
  return out.str();
}

// Holds the row height and every frame under the name the expected fields use.
struct Computed {
  double height = 0;
  std::map<std::string, QRectF> frames;
};

void put(Computed& c, const RowFrames& f) {
  // These names are the only frame keys a geometry row can check; any other key fails below as "no
  // frame".
  c.frames = {{"avatar", f.avatar},     {"name", f.name},         {"bubble", f.bubble},
              {"content", f.content},   {"badge", f.badge},       {"spinner", f.spinner},
              {"mark", f.mark},         {"icon", f.icon},         {"fileName", f.fileName},
              {"separator", f.separator}, {"fileSize", f.fileSize}, {"background", f.background},
              {"line1", f.line1},       {"line2", f.line2}};
}

Computed compute(const std::string& kind, const std::map<std::string, std::string>& in) {
  auto get = [&](const char* key, const std::string& fallback) {
    auto it = in.find(key);
    return it == in.end() ? fallback : it->second;
  };
  const bool out = get("out", "0") == "1";
  const bool group = get("look", "single") == "group";
  // Text, image and voice heights grow only for an incoming group message. Attachment frames,
  // text-with-file rows and mixed rows get the plain group flag instead.
  const bool groupLook = group && !out;  // an incoming message of a group chat
  const bool name = get("name", "0") == "1";
  const QSizeF content = sizeOf(get("content", "0x0"));
  // W defaults to 320, the table width the screens use.
  const double width = std::stod(get("W", "320"));
  Computed c;
  if (kind == "text") {
    c.height = textRowHeight(content.height(), groupLook);
    put(c, textRowFrames(out, groupLook, name, content, width, c.height));
  } else if (kind == "image") {
    c.height = imageRowHeight(content.height(), groupLook);
    put(c, imageRowFrames(out, name, content, width, c.height));
  } else if (kind == "voice") {
    VoiceRowInput v;
    v.outgoing = out;
    v.hasName = name;
    // The avatar image counts as present unless the row says avatarImage=0.
    v.hasAvatarImage = get("avatarImage", "1") == "1";
    v.loading = get("loading", "0") == "1";
    v.duration = std::stod(get("duration", "0"));
    v.badge = sizeOf(get("badge", "0x0"));
    v.width = width;
    // The voice height depends only on groupLook; it is both an input to the frames and the height
    // that H is compared with.
    v.height = c.height = voiceRowHeight(groupLook);
    put(c, voiceRowFrames(v));
  } else if (kind == "file") {
    c.height = attachmentRowHeight(groupLook);
    put(c, attachmentRowFrames(out, group, name, width, c.height));
  } else if (kind == "textfile") {
    const bool text = get("text", "1") == "1", file = get("file", "1") == "1";
    c.height = groupMessageRowHeight(out, group, content, text, file);
    put(c, groupMessageRowFrames(out, group, name, content, text, file, width, c.height));
  } else if (kind == "date" || kind == "system" || kind == "typeinfo" || kind == "none") {
    // Of the four accepted names, "none" is the one that falls through to BubbleKind::None.
    const BubbleKind b = kind == "date"     ? BubbleKind::Date
                         : kind == "system" ? BubbleKind::System
                         : kind == "typeinfo" ? BubbleKind::TypeInfo
                                              : BubbleKind::None;
    c.height = bubbleRowHeight(b, content.height());
    put(c, bubbleRowFrames(b, content, width));
  } else if (kind == "html") {
    c.height = htmlRowHeight(content.height());
    put(c, htmlRowFrames(content));
  } else if (kind == "mixed") {
    std::vector<MixPieceBox> pieces;
    // Pieces come as a comma-separated list of type:WxH, e.g. picture:100x80,text:200x20. An
    // unknown type counts as text, and a piece without a size gets an empty one.
    std::istringstream list(get("pieces", ""));
    std::string piece;
    while (std::getline(list, piece, ',')) {
      const auto colon = piece.find(':');
      const std::string type = piece.substr(0, colon);
      const QSizeF size = colon == std::string::npos ? QSizeF() : sizeOf(piece.substr(colon + 1));
      pieces.push_back({type == "picture" ? MixPieceKind::Picture
                        : type == "file"  ? MixPieceKind::File
                                          : MixPieceKind::Text,
                        size});
    }
    const MixRowFrames f = mixRowFrames(group, pieces);
    c.height = mixRowHeight(f.cellHeight);
    c.frames = {{"avatar", f.avatar}, {"name", f.name}, {"bubble", f.bubble}};
    for (std::size_t i = 0; i < f.pieces.size(); ++i) c.frames["piece" + std::to_string(i)] = f.pieces[i];
    // The cell height is not a frame, so it rides in the width of a dummy rect under "cell" and is
    // compared as a number.
    c.frames["cell"] = QRectF(0, 0, f.cellHeight, 0);
  } else {
    ADD_FAILURE() << "unknown row kind " << kind;
  }
  return c;
}

TEST(MessageRowGeometryTest, EveryKindMatchesItsVectors) {
  const auto table = testsupport::readTable("message_row_geometry.tsv");
  ASSERT_FALSE(table.empty());
  for (const auto& row : table) {
    // Every row must hold exactly the kind, the inputs and the expectations.
    ASSERT_EQ(row.size(), 3u);
    SCOPED_TRACE(row[0] + " " + row[1]);
    const Computed c = compute(row[0], fields(row[1]));
    // H is the row height and cell is the mixed row's cell height; every other key names a frame.
    for (const auto& [key, want] : fields(row[2])) {
      if (key == "H") {
        EXPECT_DOUBLE_EQ(c.height, std::stod(want)) << "row height";
      } else if (key == "cell") {
        EXPECT_DOUBLE_EQ(c.frames.at("cell").width(), std::stod(want)) << "cell height";
      } else {
        auto it = c.frames.find(key);
        ASSERT_NE(it, c.frames.end()) << "no frame " << key;
        EXPECT_EQ(rectText(it->second), want) << key;
      }
    }
  }
}

// Pictures must fit within 320 - 152 = 168 wide and 568 high while keeping their ratio. For
// example, 4000 x 3000 scales by 168/4000 to 168 x 126, and a zero-width picture shows at no size.
TEST(MessageRowGeometryTest, MixedPicturesScaleDownToFitTheRow) {
  struct Case {
    QSizeF picture;
    QSizeF shown;
  } cases[] = {
      {{100, 80}, {100, 80}},    // small pictures keep their size
      {{168, 568}, {168, 568}},  // exactly the room there is
      {{336, 100}, {168, 50}},   // too wide: to 320 - 152
      {{100, 1136}, {50, 568}},  // too tall: to the screen's height
      {{4000, 3000}, {168, 126}},
      {{0, 10}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mixPictureSize(c.picture, 320, 568), c.shown) << c.picture.width() << "x" << c.picture.height();
  }
}

TEST(MessageRowGeometryTest, TextsAndPicturesMatchTheirTable) {
  // The first column names the function, the second holds its input and the last holds the
  // expected result.
  for (const auto& row : testsupport::readTable("message_row_texts.tsv")) {
    ASSERT_GE(row.size(), 3u);
    const std::string& op = row[0];
    SCOPED_TRACE(op + " " + row[1]);
    const QString input = QString::fromStdString(row[1]);
    const QString want = QString::fromStdString(row.back());
    if (op == "duration") {
      EXPECT_EQ(rowtexts::voiceDurationText(input.toDouble()), want);
    } else if (op == "still" || op == "frames") {
      const QStringList parts = input.split(' ');
      const double seconds = parts[0].toDouble();
      const bool outgoing = parts[1] == "out";
      if (op == "still") {
        EXPECT_EQ(rowtexts::voiceStillImageName(seconds, outgoing), want);
      } else {
        EXPECT_EQ(rowtexts::voiceAnimationFrameNames(seconds, outgoing).join(' '), want);
      }
    } else if (op == "icon") {
      const bool folder = input.startsWith("folder:");
      // Strips the 7-character "folder:" prefix and asks for the folder icon.
      const QString name = folder ? input.mid(7) : input;
      EXPECT_EQ(rowtexts::fileIconName(name, folder), want);
    } else if (op == "mixicon") {
      data::FileModel piece;
      // mixicon rows give the piece's type and info in the two middle columns.
      piece.filType = row[1];
      piece.fileInfo = row[2];
      EXPECT_EQ(rowtexts::mixFileIconName(piece), want);
    } else if (op == "mixsize") {
      EXPECT_EQ(rowtexts::mixFileSizeText(row[1]), want);
    } else if (op == "info") {
      const BubbleKind kind = row[1] == "date" ? BubbleKind::Date
                              : row[1] == "system" ? BubbleKind::System
                                                   : BubbleKind::TypeInfo;
      EXPECT_EQ(rowtexts::bubbleRowText(kind, QString::fromStdString(row[2])), want);
    } else {
      ADD_FAILURE() << "unknown operation " << op;
    }
  }
}

TEST(MessageRowGeometryTest, EveryPictureTheRowsNameIsDrawn) {
  // Every art name the rows use must resolve to a drawn picture, including the voice still and
  // animation frames for 5, 15 and 25 seconds on both sides.
  const auto exists = rowtexts::messageArtExists();
  QStringList names{"white-bubble", "green-bubble", "status_fail", "btn_mask1", "bg_time", "chatDetailSpeLine",
                    "UndownloadImage", "file_folder", "file_unknow"};
  for (double seconds : {5.0, 15.0, 25.0}) {
    for (bool outgoing : {false, true}) {
      names << rowtexts::voiceStillImageName(seconds, outgoing) << rowtexts::voiceAnimationFrameNames(seconds, outgoing);
    }
  }
  for (const QString& name : names) EXPECT_TRUE(exists(name)) << name.toStdString();
}

}  // namespace
}  // namespace screens
