/*
 * Builds a scrollable page of real message rows in single and group chat layouts and captures it
 * in screenshots. RowsPage::build first fills setup_ with media, avatar and voice-tap callbacks.
 * Each add then creates a row with messageRow from setup_, asks heights_ for its height at width
 * 320, and stacks it through place. Info rows and the combined text-and-file rows get their
 * heights from the geometry helpers instead. setup_.conversationType is switched between sections,
 * so every later row takes the group layout. shootMessageRowsPage opens the Copy menu on the first
 * text row, shoots, hides the menu, then scrolls a screenful at a time and shoots each view.
 */
#include "gallery/MessageRowsPage.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "gallery/GalleryPage.h"
#include "screens/messages/rows/BubbleCell.h"
#include "screens/messages/rows/GroupMessageCell.h"
#include "screens/messages/rows/MessageRowFactory.h"
#include "screens/messages/rows/MessageRowGeometry.h"
#include "screens/messages/rows/MessageRowHeights.h"
#include "screens/messages/rows/SoundMessageCell.h"
#include "screens/messages/rows/TextMessageCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/RectSize.h"

namespace gallery {

namespace {

using screens::MessageObject;

// An avatar: initials on a coloured square.
ui::Image avatar(const QString& initials, const QColor& colour) {
  // The image is drawn at twice the size and wrapped with scale 2.0, the same as landscape does.
  QImage image(88, 88, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::white);
  QFont font = ui::boldSystemFont(30);
  font.setPixelSize(34);
  p.setFont(font);
  p.drawText(image.rect(), Qt::AlignCenter, initials);
  return ui::Image(image, 2.0);
}

// A photo: a sky, a sun and two hills.
ui::Image landscape(int w, int h) {
  // The image is twice the requested size in pixels; landscape(120, 90) makes 240×180 pixels.
  QImage image(w * 2, h * 2, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, image.height());
  sky.setColorAt(0, QColor(120, 180, 235));
  sky.setColorAt(1, QColor(230, 240, 250));
  p.fillRect(image.rect(), sky);
  p.setBrush(QColor(255, 200, 60));
  p.setPen(Qt::NoPen);
  // The sun is centred at 75% of the width and 30% of the height, with a radius of 12% of the
  // height. For 240×180 that is (180, 54) with a radius of 21.6.
  p.drawEllipse(QPointF(image.width() * 0.75, image.height() * 0.3), image.height() * 0.12, image.height() * 0.12);
  QPainterPath hills;
  hills.moveTo(0, image.height());
  // The hill outline runs from the bottom-left corner along a curve to the right edge at 55% of
  // the height, then down to the bottom-right corner, and is filled green.
  hills.cubicTo(image.width() * 0.3, image.height() * 0.45, image.width() * 0.5, image.height() * 0.9,
                image.width(), image.height() * 0.55);
  hills.lineTo(image.width(), image.height());
  p.setBrush(QColor(90, 160, 90));
  p.drawPath(hills);
  return ui::Image(image, 2.0);
}

MessageObject make(std::uint64_t type, bool out, std::uint64_t status = data::MsgStatusDone) {
  // This counter is never reset, so message IDs keep rising across pages and calls: gallery-1,
  // gallery-2 and so on. Every message gets the same sender.
  static int next = 0;
  auto m = std::make_shared<data::Message>();
  m->messageID = "gallery-" + std::to_string(++next);
  m->msgType = type;
  m->direction = out ? data::MsgDirectionOut : data::MsgDirectionIn;
  m->status = status;
  m->sendID = "wangfang";
  m->senderName = "王芳";
  return m;
}

MessageObject text(bool out, const char* content, std::uint64_t status = data::MsgStatusDone) {
  auto m = make(data::MsgTypeText, out, status);
  m->content = content;
  return m;
}

MessageObject attachment(std::uint64_t type, bool out, const char* name, const char* size,
                         std::uint64_t status = data::MsgStatusDone) {
  auto m = make(type, out, status);
  m->attachmentName = name;
  m->attachmentSize = size;
  return m;
}

MessageObject voice(bool out, const char* name, std::uint64_t status = data::MsgStatusDone) {
  auto m = make(data::MsgTypeSound, out, status);
  m->attachmentName = name;
  return m;
}

MessageObject picture(bool out, std::uint64_t status = data::MsgStatusDone) {
  auto m = make(data::MsgTypeImage, out, status);
  m->attachmentName = "photo.jpg";
  return m;
}

MessageObject html(bool out) {
  auto m = make(data::MsgTypeHtml, out);
  m->content =
      "<b>通知</b>：周五 <i>下午三点</i> 全员大会，地点 <u>三楼会议室</u>。"
      "<img src='http://example.invalid/x.png'>";
  return m;
}

// mixArray carries a text part, a photo part and a file part in one message, told apart by
// fileType.
MessageObject mixed(bool out) {
  auto m = make(data::MsgTypeMixed, out);
  data::MixModel words;
  words.fileType = "1024";
  words.fileInfo = "方案和现场照片[微笑]";
  data::MixModel photo;
  photo.fileType = "262144";
  photo.fileInfo = "site.jpg;G1";
  data::MixModel file;
  file.fileType = "0";
  file.type = "1";
  file.name = "方案.docx";
  file.size = "2411724";
  file.fileInfo = "方案.docx;G2";
  m->mixArray = {words, photo, file};
  return m;
}

class RowsPage : public Page {
 public:
  RowsPage() : Page("消息行 Rows") {}

  // Shows the Copy menu over the first text bubble.
  void showCopyMenu() {
    // copyRow_ is null if the first row was not a TextMessageCell, because qobject_cast then
    // answers null.
    if (!copyRow_) return;
    const QRect bubble = copyRow_->bgImageView()->frame();
    // The press point is the centre of the bubble's background frame, which is where the long
    // press that opens the menu lands.
    copyRow_->longPressBegan(QPointF(bubble.center().x(), bubble.center().y()));
  }
  // scroll_ and content_ are only set in viewDidLoad, so scrollTo and contentHeight need the page
  // to have loaded.
  void scrollTo(double y) { scroll_->setContentOffset(QPointF(0, y)); }
  double contentHeight() const { return content_->height(); }

 protected:
  int build(ui::View* c) override {
    setup_.media.thumbSize = [](const std::string&) { return QSizeF(120, 90); };
    setup_.media.thumbnail = [](const std::string&, screens::MessageRowMedia::WholeSize) { return landscape(120, 90); };
    // The callbacks ignore the file name apart from the durations: every thumbnail is 120×90.
    // long.m4a lasts 34 seconds, mid.m4a 14, and anything else 4.
    setup_.media.duration = [](const std::string& name, screens::MessageRowMedia::WholeSize) { return name == "long.m4a" ? 34.0 : name == "mid.m4a" ? 14.0 : 4.0; };
    const ui::Image mine = avatar("我", QColor(80, 140, 210));
    const ui::Image theirs = avatar("王", QColor(230, 130, 70));
    // The lambda captures both images by value, so they outlive build.
    setup_.avatarFor = [mine, theirs](const data::Message& m) {
      return m.direction == data::MsgDirectionOut ? mine : theirs;
    };
    // A tap on a voice row toggles its playing animation.
    setup_.voiceTap = [](const MessageObject&, screens::SoundMessageCell& row) {
      if (row.isAnimating()) {
        row.stopAnimation();
      } else {
        row.startAnimation();
      }
    };
    setup_.delegate = &copies_;
    // heights_ gets the same media callbacks the rows use, so computed heights agree with the
    // thumbnail sizes and durations. This must happen before the first add.
    heights_.setMedia(setup_.media);

    int y = 10;
    caption(c, "Single chat", y);
    y += 24;
    // add reads conversationType both to build the row and to compute its height.
    setup_.conversationType = 0;
    y = addInfo(c, screens::dateRow(nullptr, "2026-12-14 09:30:00"), y);
    auto first = text(false, "早上好/:wx 今天的会议改到下午三点[强]，资料见 http://wiki.korvex.example");
    y = add(c, first, y);
    // rows_.back() is the row that add has just placed for the first message.
    copyRow_ = qobject_cast<screens::TextMessageCell*>(rows_.back());
    y = add(c, text(true, "收到，我这就去准备会议室[OK]"), y);
    y = add(c, text(true, "投影仪借到了吗？", data::MsgStatusSending), y);
    y = add(c, text(true, "发不出去的一条消息", data::MsgStatusFailed), y);
    y = add(c, picture(false), y);
    y = add(c, picture(false, data::MsgStatusLoading), y);
    y = add(c, picture(true, data::MsgStatusSending), y);
    y = add(c, voice(false, "short.m4a"), y);
    animated_ = qobject_cast<screens::SoundMessageCell*>(rows_.back());
    y = add(c, voice(true, "mid.m4a"), y);
    y = add(c, voice(false, "long.m4a", data::MsgStatusNew), y);
    y = add(c, voice(true, "long.m4a", data::MsgStatusFailed), y);
    y = add(c, attachment(data::MsgTypeFile, false, "F1_季度报告.final.pdf", "1843200"), y);
    y = add(c, attachment(data::MsgTypeFolder, true, "设计稿", "0", data::MsgStatusFailed), y);
    y = add(c, attachment(data::MsgTypeFile, true, "F2_README", "512", data::MsgStatusSending), y);
    y = add(c, html(false), y);
    y = add(c, html(true), y);
    y = add(c, mixed(false), y);
    y = add(c, mixed(true), y);
    y = addInfo(c, screens::systemRow(nullptr, "王芳 撤回了一条消息"), y);
    y = addInfo(c, screens::typeInfoRow(nullptr, "以上是历史消息"), y);

    caption(c, "Group chat", y);
    y += 24;
    // From here on, every add uses the group layout.
    setup_.conversationType = 1;
    y = add(c, text(false, "大家下午好，周报请在五点前发我[微笑]"), y);
    y = add(c, text(true, "好的"), y);
    y = add(c, picture(false), y);
    y = add(c, voice(false, "mid.m4a"), y);
    y = add(c, voice(true, "short.m4a"), y);
    y = add(c, attachment(data::MsgTypeFile, false, "F3_周报模板.xlsx", "20480"), y);
    y = add(c, attachment(data::MsgTypeFile, true, "F4_周报.docx", "33792"), y);
    y = add(c, mixed(false), y);
    caption(c, "Text and file in one bubble", y);
    y += 24;
    y = addTextAndFile(c, false, true, y);
    y = addTextAndFile(c, true, false, y);
    // Leaves a 20-point margin below the last row.
    return y + 20;
  }

 private:
  struct Copies : screens::ConversationCellDelegate {
    // Copying is ignored; the delegate only has to exist so the Copy menu can be shown.
    void copyItemMessage(const MessageObject&) override {}
  };

  int place(ui::View* c, ui::TableViewCell* row, int y, double height) {
    // The height is truncated to an int, and y advances by the same amount, so rows meet without
    // gaps or overlap. A height of 63.7 gives 63.
    row->setFrame(QRect(0, y, 320, static_cast<int>(height)));
    c->addSubview(row);
    row->show();
    rows_.push_back(row);
    return y + static_cast<int>(height);
  }
  int add(ui::View* c, const MessageObject& m, int y) {
    ui::TableViewCell* row = screens::messageRow(nullptr, m, setup_);
    // messages_ keeps every message alive as long as the page exists.
    messages_.push_back(m);
    return place(c, row, y, heights_.heightForMessage(*m, setup_.conversationType, 320));
  }
  int addInfo(ui::View* c, screens::BubbleCell* row, int y) {
    // The text is measured at the bubble's maximum width, and that height feeds bubbleRowHeight
    // for this bubble type.
    const QSizeF text = ui::labelSizeWithWidth(row->txtLabel()->text(), screens::BubbleCell::kBubbleMaxWidth,
                                               row->txtLabel()->font());
    return place(c, row, y, screens::rowgeometry::bubbleRowHeight(row->bubbleType(), text.height()));
  }
  int addTextAndFile(ui::View* c, bool out, bool group, int y) {
    auto* row = new screens::GroupMessageCell(QStringLiteral("GroupMessageCellID"));
    row->setIsLeftDirection(!out);
    // avatarFor only looks at the direction, so a throwaway message of the right direction selects
    // the avatar. It still advances the ID counter.
    row->avatarImageView()->setImage(setup_.avatarFor(*make(data::MsgTypeText, out)));
    row->setIsGroupMessage(group);
    // The sender's name is shown only on incoming rows in a group.
    if (group && !out) row->displayLabel()->setText("王芳");
    const QString words = "这是本周的周报，请查收[微笑]";
    row->setMessageContant(words);
    row->setFilename("周报.docx");
    row->setFilesize("33 KB");
    auto object = make(data::MsgTypeText, out);
    object->content = words.toStdString();
    row->setObject(object);
    row->setDelegate(&copies_);
    const double height = screens::rowgeometry::groupMessageRowHeight(
        out, group, screens::GroupMessageCell::requiredSize(words), true, true);
    return place(c, row, y, height);
  }

  screens::MessageRowSetup setup_;
  screens::MessageRowHeights heights_;
  Copies copies_;
  std::vector<MessageObject> messages_;
  std::vector<ui::TableViewCell*> rows_;
  screens::TextMessageCell* copyRow_ = nullptr;
  screens::SoundMessageCell* animated_ = nullptr;
};

}  // namespace

ui::Screen* makeMessageRowsPage() { return new RowsPage; }

void shootMessageRowsPage(ui::NavigationController* nav, const std::function<void(const QString&)>& shoot) {
  auto* page = new RowsPage;
  // Pushes without animation so that a single settle is enough to lay the page out.
  nav->pushViewController(page, false);
  settle();
  page->showCopyMenu();
  // Settling again lets the menu appear before the first shot.
  settle();
  shoot("rows");
  // The menu is shared, so it is hidden before scrolling; otherwise it would stay in the later
  // shots.
  ui::MenuController::sharedMenuController().setMenuVisible(false);
  // 568 − 64 − 49 = 455 points per scroll step.
  const double screenful = 568 - 64 - 49;
  int n = 2;
  // Shots are taken at y = 455, 910 and so on, for as long as y is below the content height minus
  // 60. With 1500 points of content this gives rows-2 at 455, rows-3 at 910 and rows-4 at 1365,
  // then stops at 1820.
  for (double y = screenful; y < page->contentHeight() - 60; y += screenful, ++n) {
    page->scrollTo(y);
    settle();
    shoot(QStringLiteral("rows-%1").arg(n));
  }
  // Pops without animation and settles, so the caller's stack is back on the page it had before.
  nav->popViewController(false);
  settle();
}

}  // namespace gallery
