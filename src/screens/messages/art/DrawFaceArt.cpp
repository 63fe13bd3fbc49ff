// Draws the message display's pictures at build time: the 93 faces and the
// 12 panda stickers, from glyphs of the colour emoji font that Debian ships
// (fonts-noto-color-emoji), as PNGs at twice their point size, and writes the
// Qt resource file that lists them. The faces are named "smiley_<n>" (the
// keyboard's names) and, through aliases, by the face image map's values
// (the labels' names). Every face and sticker must have a glyph below, so
// the tables and the art cannot drift apart.
//
//   kvx_draw_face_art OUTPUT_DIR

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <string>

#include "screens/messages/text/AnimatedGifHelper.h"
#include "screens/messages/text/FaceMaps.h"

namespace {

// `main` checks that a family of exactly this name is installed before it draws anything.
constexpr const char* kEmojiFamily = "Noto Color Emoji";
// Sizes are in points; the PNGs are `kScale` times larger, so a face is 48 pixels square and a
// sticker 140.
constexpr int kFacePoints = 24;
constexpr int kStickerPoints = 70;
// Matches the "@2x" suffix that `main` gives every file name.
constexpr int kScale = 2;

// The glyph each face is drawn from, by face name.
const std::map<std::string, const char16_t*> kFaceGlyphs{
    {"[微笑]", u"\U0001F60A"}, {"[大笑]", u"\U0001F604"}, {"[可爱]", u"\U0001F970"}, {"[调皮]", u"\U0001F61C"},
    {"[呲牙]", u"\U0001F601"}, {"[坏笑]", u"\U0001F60F"}, {"[撇嘴]", u"\U0001F615"}, {"[不屑]", u"\U0001F644"},
    {"[生气]", u"\U0001F620"}, {"[愤怒]", u"\U0001F621"}, {"[委屈]", u"\U0001F97A"}, {"[难过]", u"\U0001F61E"},
    {"[泪飚]", u"\U0001F62D"}, {"[痛哭]", u"\U0001F629"}, {"[囧]", u"\U0001F616"},   {"[神马]", u"\U0001F928"},
    {"[吐]", u"\U0001F92E"},   {"[黑线]", u"\U0001F611"}, {"[汗]", u"\U0001F613"},   {"[狂汗]", u"\U0001F630"},
    {"[捂脸]", u"\U0001F926"}, {"[晕眩]", u"\U0001F635"}, {"[抠鼻]", u"\U0001F925"}, {"[呕吐]", u"\U0001F922"},
    {"[扮酷]", u"\U0001F60E"}, {"[再见]", u"\U0001F44B"}, {"[嘘]", u"\U0001F92B"},   {"[泪花]", u"\U0001F972"},
    {"[疑问]", u"\U0001F914"}, {"[睡觉]", u"\U0001F634"}, {"[色]", u"\U0001F60D"},   {"[叹气]", u"\U0001F614"},
    {"[安慰]", u"\U0001F917"}, {"[生病]", u"\U0001F912"}, {"[闭嘴]", u"\U0001F910"}, {"[斜视]", u"\U0001F612"},
    {"[偷笑]", u"\U0001F92D"}, {"[心动]", u"\U0001F493"}, {"[心碎]", u"\U0001F494"}, {"[花]", u"\U0001F339"},
    {"[蛋糕]", u"\U0001F382"}, {"[礼物]", u"\U0001F381"}, {"[彩虹]", u"\U0001F308"}, {"[月亮]", u"\U0001F319"},
    {"[太阳]", u"\u2600\uFE0F"}, {"[咖啡]", u"\u2615"},      {"[握手]", u"\U0001F91D"}, {"[强]", u"\U0001F44D"},
    {"[弱]", u"\U0001F44E"},   {"[胜利]", u"\u270C\uFE0F"}, {"[人民币]", u"\U0001F4B4"}, {"[音乐]", u"\U0001F3B5"},
    {"[鼓掌]", u"\U0001F44F"}, {"[拥抱]", u"\U0001FAC2"}, {"[飞吻]", u"\U0001F618"}, {"[亲亲]", u"\U0001F617"},
    {"[惊讶]", u"\U0001F62E"}, {"[惊恐]", u"\U0001F631"}, {"[尴尬]", u"\U0001F605"}, {"[得意]", u"\U0001F60C"},
    {"[崇拜]", u"\U0001F929"}, {"[困]", u"\U0001F971"},   {"[饥饿]", u"\U0001F924"}, {"[奋斗]", u"\U0001F4AA"},
    {"[敲打]", u"\U0001F528"}, {"[骷髅]", u"\U0001F480"}, {"[猪头]", u"\U0001F437"}, {"[便便]", u"\U0001F4A9"},
    {"[炸弹]", u"\U0001F4A3"}, {"[啤酒]", u"\U0001F37A"}, {"[西瓜]", u"\U0001F349"}, {"[饭]", u"\U0001F35A"},
    {"[凋谢]", u"\U0001F940"}, {"[爱心]", u"\u2764\uFE0F"}, {"[拳头]", u"\U0001F44A"}, {"[好的]", u"\U0001F44C"},
    {"[抱拳]", u"\U0001F64F"}, {"[加油]", u"\u270A"},      {"[星星]", u"\u2B50"},      {"[闪电]", u"\u26A1"},
    {"[火]", u"\U0001F525"},   {"[雪花]", u"\u2744\uFE0F"}, {"[下雨]", u"\U0001F327\uFE0F"}, {"[灯泡]", u"\U0001F4A1"},
    {"[时钟]", u"\u23F0"},      {"[电话]", u"\U0001F4DE"}, {"[邮件]", u"\u2709\uFE0F"}, {"[足球]", u"\u26BD"},
    {"[篮球]", u"\U0001F3C0"}, {"[汽车]", u"\U0001F697"}, {"[飞机]", u"\u2708\uFE0F"}, {"[派对]", u"\U0001F389"},
    {"[红包]", u"\U0001F9E7"},
};

// Each sticker is a panda with a sign of its mood, by image file.
const std::map<std::string, const char16_t*> kStickerAccents{
    {"pandabench.png", u"\U0001FA91"}, {"pandastress.png", u"\U0001F4A2"}, {"pandahaha.png", u"\U0001F602"},
    {"pandablink.png", u"\U0001F609"}, {"pandadizzy.png", u"\U0001F4AB"},  {"pandaheart.png", u"\u2764\uFE0F"},
    {"pandacute.png", u"\u2728"},      {"pandasupport.png", u"\U0001F44D"}, {"pandanod.png", u"\u2714\uFE0F"},
    {"pandacry.png", u"\U0001F62D"},   {"pandasweat.png", u"\U0001F4A6"},  {"pandashake.png", u"\U0001F3B6"},
};
// The base glyph of every sticker, with the sticker's accent drawn over its lower right.
constexpr const char16_t* kPanda = u"\U0001F43C";

// Any failure ends the tool with status 1 and a message on standard error.
[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "kvx_draw_face_art: %s\n", why.c_str());
  std::exit(1);
}

// The glyph drawn large, cut to its visible pixels.
QImage glyph(const char16_t* text) {
  QFont font(kEmojiFamily);
  font.setPixelSize(109);  // the size of the font's own bitmaps
  // The canvas is about twice the glyph's pixel size, which leaves room for the glyph wherever it
  // sits in its line box.
  QImage canvas(220, 220, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(font);
    p.drawText(canvas.rect(), Qt::AlignCenter, QString::fromUtf16(text));
  }
  // The bounds start inverted, so any kept pixel narrows them, and `right` stays -1 if none is
  // found.
  int left = canvas.width(), top = canvas.height(), right = -1, bottom = -1;
  for (int y = 0; y < canvas.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    for (int x = 0; x < canvas.width(); ++x) {
      // Near-transparent antialiasing fringes (alpha under 8 of 255) don't count as drawn pixels.
      if (qAlpha(line[x]) < 8) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // A fully transparent canvas means the font drew no visible glyph for this text.
  if (right < 0) fail("the emoji font draws nothing for " + QString::fromUtf16(text).toStdString());
  // A QRect built from two points includes both corners, so the crop keeps the last drawn row and
  // column.
  return canvas.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
}

// Draws `image` scaled to fit `box`, centred in it.
void drawFitted(QPainter& p, const QImage& image, const QRectF& box) {
  // Scales the cropped glyph up or down to the largest size with the same aspect ratio that fits
  // the box. For example, 100x80 into 46x46 gives 46x36.8.
  const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
  // The top-left corner is the box's centre minus half the size, which centres the image along
  // whichever axis has slack.
  p.drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
}

QImage canvas(int points) {
  QImage image(points * kScale, points * kScale, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

QImage face(const char16_t* text) {
  QImage image = canvas(kFacePoints);
  QPainter p(&image);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // A one-pixel margin on each side keeps the antialiased edges off the image border.
  drawFitted(p, glyph(text), QRectF(1, 1, image.width() - 2, image.height() - 2));
  return image;
}

QImage sticker(const char16_t* accent) {
  QImage image = canvas(kStickerPoints);
  QPainter p(&image);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const double side = image.width();
  // The panda fills most of the canvas toward the upper left, and the accent, at about half its
  // size, overlaps the panda's lower right. On the 140-pixel canvas the panda box runs from 5.6,14
  // to 114.8,123.2 and the accent box from 84,78.4 to 137.2,131.6.
  drawFitted(p, glyph(kPanda), QRectF(side * 0.04, side * 0.10, side * 0.78, side * 0.78));
  drawFitted(p, glyph(accent), QRectF(side * 0.60, side * 0.56, side * 0.38, side * 0.38));
  return image;
}

void save(const QImage& image, const QString& path) {
  if (!image.save(path, "PNG")) fail("cannot write " + path.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  // QFont and QPainter text drawing need a GUI application, so it is made before anything else.
  QGuiApplication app(argc, argv);
  if (argc != 2) fail("usage: kvx_draw_face_art OUTPUT_DIR");
  const QDir out(QString::fromLocal8Bit(argv[1]));
  // `mkpath` also succeeds when the directory already exists, so the tool can be run again into
  // the same output.
  if (!QDir().mkpath(out.path())) fail("cannot make " + out.path().toStdString());
  // Checked up front so the art comes from this family rather than from a font Qt picks instead.
  if (!QFontDatabase::families().contains(kEmojiFamily)) {
    fail("the colour emoji font is missing: run scripts/setup (it installs fonts-noto-color-emoji)");
  }

  // The resource list is built in memory and written only at the end, so a failure midway leaves
  // no `face_art.qrc`, though some PNGs may already be written.
  QString qrc;
  QTextStream list(&qrc);
  list << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
  const auto& faceMap = screens::faceMap();
  std::map<std::string, QString> fileByName;
  // Faces are numbered 0 to `kMaxFaces` - 1; each needs a name in the face map and a glyph in
  // `kFaceGlyphs`, or the run fails.
  for (int n = 0; n < screens::kMaxFaces; ++n) {
    auto name = screens::faceNameForNumber(faceMap, n);
    if (!name) fail("faceMap.plist has no " + screens::faceImageName(n));
    auto glyphIt = kFaceGlyphs.find(*name);
    if (glyphIt == kFaceGlyphs.end()) fail("no glyph for the face " + *name);
    // Each face's file is its number's image name with the "@2x.png" suffix.
    const QString file = QString::fromStdString(screens::faceImageName(n)) + "@2x.png";
    save(face(glyphIt->second), out.filePath(file));
    // Remembered by face name so that the aliases below can point at the same file.
    fileByName[*name] = file;
    list << "  <file alias=\"images/" << file << "\">" << file << "</file>\n";
  }
  // Each label image name becomes a second alias to a face file already drawn, so no face is drawn
  // twice; a name with no drawn face stops the run.
  for (const auto& [name, image] : screens::faceImageMap()) {
    auto it = fileByName.find(name);
    if (it == fileByName.end()) fail("faceMapImage.plist names " + name + ", which is no face of faceMap.plist");
    // The label name is escaped for XML, since it comes from the map's data.
    list << "  <file alias=\"images/" << QString::fromStdString(image).toHtmlEscaped() << "@2x.png\">" << it->second
         << "</file>\n";
  }
  for (const std::string& stickerFile : screens::AnimatedGifHelper::getAnimatedGifFileName()) {
    auto accent = kStickerAccents.find(stickerFile);
    if (accent == kStickerAccents.end()) fail("no art for the sticker " + stickerFile);
    const QString file = QString::fromStdString(stickerFile).chopped(4) + "@2x.png";
    save(sticker(accent->second), out.filePath(file));
    list << "  <file alias=\"images/" << file << "\">" << file << "</file>\n";
  }
  list << "</qresource>\n</RCC>\n";
  // Flushes the stream so that `qrc` holds all the text before it is encoded.
  list.flush();
  QFile qrcFile(out.filePath("face_art.qrc"));
  // Truncate replaces any earlier list; a failed open or a failed write ends the run.
  if (!qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || qrcFile.write(qrc.toUtf8()) < 0) {
    fail("cannot write face_art.qrc");
  }
  return 0;
}
