/*
 * Builds the gallery pages that show message text and the expression boards, and drives them for
 * screenshots. Pages derived from Page fill a scroll view in build: each sample gets a grey
 * caption and a white card, and build returns the running y as the content height. BoardPage and
 * EmojiPage instead pin a board view to the bottom edge and route the board's delegate callbacks
 * into a label shown above it. RootPage has nav buttons that push the rich-text and rows pages;
 * the rich-text page pushes the face board, and that board (tab 0) pushes the emoji page.
 * shootMessageDisplayPages pushes each page without animation, lets events settle, names the shot,
 * and finally pops back to the root.
 */
#include "gallery/MessageDisplayPages.h"

#include "gallery/GalleryPage.h"
#include "gallery/MessageRowsPage.h"

#include <QCoreApplication>

#include "screens/messages/boards/EmojiBoard.h"
#include "screens/messages/boards/EmojiBoardView.h"
#include "screens/messages/boards/ExpressionBoardView.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/labels/InlineImageLabel.h"
#include "screens/messages/labels/TextCellHandler.h"
#include "screens/messages/text/FaceCodes.h"
#include "screens/messages/text/FaceEditing.h"
#include "screens/messages/text/FaceMaps.h"
#include "ui/ColorWithHexString.h"
#include "ui/CustomBarViews.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

namespace gallery {

namespace {

// A white card holding one view, `inset` points around it.
ui::View* card(ui::View* parent, QWidget* content, int y, int inset = 10, const QColor& colour = Qt::white) {
  // The card is as tall as its content plus the inset on both sides, so a 40-point label with the
  // default inset of 10 gets a 60-point card. The width stays 290 at x 15, which lines it up with
  // the caption.
  auto* c = new ui::View(QRect(15, y, 290, content->height() + 2 * inset), parent);
  c->setBackgroundColor(colour);
  c->setCornerRadius(8);
  c->addSubview(content);
  // The content is moved but never resized, so it must be at most 290 minus twice the inset wide.
  // With the default inset that is 270, which is why callers lay labels out at 270.
  content->move(inset, inset);
  return c;
}

// Face labels set up as the message rows set theirs.
screens::FaceLabel* faceLabel(const QString& text, int width, int lines = 0,
                              ui::LineBreakMode mode = ui::LineBreakMode::CharWrap) {
  auto* label = new screens::FaceLabel;
  label->setFont(ui::systemFont(15));
  label->setTextColor(ui::colorWithHex("#333333", 1));
  label->setNumberOfLines(lines);
  label->setLineBreakMode(mode);
  label->setUpFaces();
  label->setDetectsMentionsAndTopics(true);
  label->setText(text);
  // The frame is sized last, from sizeThatFits at the given width, so the size reflects the font,
  // line limit, break mode, face setup and text set above.
  label->setFrame(QRect(QPoint(0, 0), label->sizeThatFits(QSize(width, 0))));
  return label;
}

class FaceLabelPage : public Page {
 public:
  FaceLabelPage() : Page("表情文字 Face label") {}

 protected:
  int build(ui::View* c) override {
    struct Sample {
      const char* title;
      QString text;
      int lines;
      ui::LineBreakMode mode;
    } samples[] = {
        {"Faces in line", QString::fromStdString(screens::faceReplace("早上好/:wx 今天的会议改到下午三点/:dx[强][强]，别忘了带电脑[囧]")),
         0, ui::LineBreakMode::CharWrap},
        {"Links", "看 http://wiki.korvex.example/docs 或打 010-12345678，邮件 wang.fang@korvex.example，@王芳 #周会#", 0,
         ui::LineBreakMode::CharWrap},
        {"CJK and emoji", "报销单已经提交😀，财务说下周三之前处理完毕👍🏽 [abc] 不是表情", 0,
         ui::LineBreakMode::CharWrap},
        {"One line, tail truncation", "[微笑][大笑][可爱] A long summary line that does not fit on one line at all", 1,
         ui::LineBreakMode::TruncatingTail},
        {"Two lines, clipped", "第一行文字很长很长很长很长很长很长，第二行也很长很长很长很长，第三行看不见", 2,
         ui::LineBreakMode::CharWrap},
    };
    // Each sample takes a 22-point caption, then its card, then a 12-point gap; the final y
    // becomes the page's content height.
    int y = 10;
    for (const Sample& s : samples) {
      caption(c, s.title, y);
      y += 22;
      ui::View* holder = card(c, faceLabel(s.text, 270, s.lines, s.mode), y);
      y += holder->height() + 12;
    }
    caption(c, "Centred (the About screen)", y);
    y += 22;
    screens::FaceLabel* centred = faceLabel("www.korvex.example", 270);
    centred->setTextAlignment(Qt::AlignHCenter);
    // faceLabel shrinks the frame to the fitted text, so the label is widened back to the full 270
    // while keeping its fitted height; otherwise the centring would have no room to show.
    centred->setFrame(QRect(0, 0, 270, centred->height()));
    y += card(c, centred, y)->height() + 12;
    return y;
  }
};

// Declared here because RichTextPage's button needs it, while BoardPage is defined further down.
ui::Screen* makeBoardPage();

class RichTextPage : public Page {
 public:
  RichTextPage() : Page("富文本 Rich text") {}

 protected:
  int build(ui::View* c) override {
    struct Sample {
      unsigned type;
      const char* title;
      const char* text;
      QColor background;
    } samples[] = {
        {0, "Type 0: text, links", "明天[微笑]开会，资料见 http://wiki.korvex.example/a 或电话 010-12345678", Qt::white},
        {1, "Type 1: summary", "[微笑][大笑][可爱][调皮][呲牙][坏笑][撇嘴][不屑][生气][愤怒][委屈][难过][泪飚][痛哭]",
         Qt::white},
        {2, "Type 2: bold, one line", "王芳：[强]收到，我这就去准备会议室和投影仪", Qt::white},
        {3, "Type 3: white", "[太阳]今天天气不错，适合出去走走[花]", QColor(0x3A, 0x43, 0x50)},
        {4, "Type 4: two small lines", "[蛋糕]生日快乐！祝你天天开心，万事如意", Qt::white},
        {0, "Markup in the text stays text", "<font color='red'>not red</font> <img src='smiley_1' width='9999'>",
         Qt::white},
    };
    int y = 10;
    for (const Sample& s : samples) {
      caption(c, s.title, y);
      y += 22;
      auto* handler = new screens::TextCellHandler;
      // handlers_ owns each handler through a unique_ptr, so every handler lives as long as the
      // page. The labels themselves are owned by their cards.
      handlers_.emplace_back(handler);
      handler->labelType = s.type;
      auto* label = new screens::InlineImageLabel;
      label->setNumberOfLines(0);
      // The attributed content is built for the handler's labelType first, then drawImage runs on
      // the same label. The last sample uses type 0 to show that markup in the text is not
      // interpreted.
      handler->creatAttributedLabel(QString::fromUtf8(s.text), label);
      handler->drawImage(label);
      y += card(c, label, y, 10, s.background)->height() + 12;
    }
    ui::setRightNavBarItem(this, ui::rightBarButtonWithTitleImageName("键盘", "", [this] {
      if (auto* nav = navigationController()) nav->pushViewController(makeBoardPage(), true);
    }));
    return y;
  }

 private:
  std::vector<std::unique_ptr<screens::TextCellHandler>> handlers_;
};

class EmojiPage : public ui::Screen, public screens::EmojiViewDelegate {
 public:
  EmojiPage() { setTitle("Emoji 表情符号"); }

  screens::EmojiBoardView* panel = nullptr;

 protected:
  void viewDidLoad() override {
    setBackgroundColor(kPageGrey);
    chosen_ = new ui::Label(QRect(10, 12, 300, 40), this);
    chosen_->setBackgroundColor(Qt::white);
    chosen_->setCornerRadius(6);
    chosen_->setFont(ui::systemFont(22));
    chosen_->setTextAlignment(Qt::AlignHCenter);
    chosen_->setText("😄👍👌");
    panel = new screens::EmojiBoardView(QRect(0, height() - 216, 320, 216), 3, this);
    ui::setAutoresizingMask(panel, ui::FlexibleTopMargin);
    addSubview(panel);
  }
  void layoutSubviews() override {
    // panel stays null until viewDidLoad runs, so layouts before that are skipped. After it, each
    // layout re-pins the panel to the bottom edge.
    if (panel) panel->move(0, height() - panel->height());
  }
  void didTouchEmojiView(screens::EmojiBoard&, const QString& emoji) override {
    chosen_->setText(chosen_->text() + emoji);
  }
  void didTouchEmojiViewDeleted(screens::EmojiBoard&) override {
    const std::u16string text = chosen_->text().toStdU16String();
    // backwardDeleteLength counts UTF-16 code units from the end, and substr keeps the rest. If it
    // answers 2 for the final 👌 of the 6-unit "😄👍👌", substr(0, 4) leaves "😄👍".
    chosen_->setText(QString::fromStdU16String(text.substr(0, text.size() - screens::backwardDeleteLength(text))));
  }

 private:
  ui::Label* chosen_ = nullptr;
};

// A chat input stand-in over the expression board: faces are inserted as
// their names, the delete key removes a whole face name, send clears.
class BoardPage : public ui::Screen, public screens::ExpressionBoardDelegate {
 public:
  BoardPage(const QString& title, int tab) : tab_(tab) { setTitle(title); }

  screens::ExpressionBoardView* board = nullptr;

 protected:
  void viewDidLoad() override {
    setBackgroundColor(kPageGrey);
    auto* field = new ui::View(QRect(10, 12, 300, 40), this);
    field->setBackgroundColor(Qt::white);
    field->setCornerRadius(6);
    input_ = new screens::FaceLabel(QRect(10, 0, 280, 40), field);
    input_->setFont(ui::systemFont(16));
    input_->setNumberOfLines(1);
    input_->setLineBreakMode(ui::LineBreakMode::TruncatingHead);
    input_->setUpFaces();
    // text_ is the UTF-8 source of truth for the field. Every change rewrites it, and input_ is
    // re-rendered from it.
    text_ = screens::faceReplace("你好/:wx，[强]");
    // The remembered tab is static state read when the board is constructed, so it has to be set
    // before the board is created. Because it is shared, shootMessageDisplayPages resets it to 0
    // at the end.
    screens::ExpressionBoardView::setRememberedTab(tab_);
    // The y uses kHeight while the given height is 0. layoutSubviews later repositions the board
    // from its own height.
    board = new screens::ExpressionBoardView(QRect(0, height() - screens::ExpressionBoardView::kHeight, 320, 0));
    ui::setAutoresizingMask(board, ui::FlexibleTopMargin);
    board->delegate = this;
    addSubview(board);
    // Only the faces board (tab 0) gets a button leading to the emoji page.
    if (tab_ == 0) {
      ui::setRightNavBarItem(this, ui::rightBarButtonWithTitleImageName("Emoji", "", [this] {
        if (auto* nav = navigationController()) nav->pushViewController(new EmojiPage, true);
      }));
    }
  }
  void layoutSubviews() override {
    if (board) board->move(0, height() - board->height());
    if (input_) input_->setText(QString::fromStdString(text_));
  }
  void didSelectFace(int n) override {
    // faceNameForNumber answers an optional. An unknown number leaves text_ unchanged, but the
    // label is still reset.
    if (auto name = screens::faceNameForNumber(board->faceBoard()->faceMap(), n)) text_ += *name;
    input_->setText(QString::fromStdString(text_));
  }
  void deleteFace() override {
    // deleteBackward removes a whole face name, not one character.
    text_ = screens::deleteBackward(text_);
    input_->setText(QString::fromStdString(text_));
  }
  void didSelectAnimatedGif(const QString& code) override {
    text_ += code.toStdString();
    input_->setText(QString::fromStdString(text_));
  }
  void sendText() override {
    text_.clear();
    input_->setText({});
  }

 private:
  int tab_;
  screens::FaceLabel* input_ = nullptr;
  std::string text_;
};

ui::Screen* makeBoardPage() { return new BoardPage("表情 Faces", 0); }

class RootPage : public FaceLabelPage {
 protected:
  void viewDidLoad() override {
    // The base viewDidLoad runs first, so the scroll view and the face label samples exist before
    // the nav items are added.
    FaceLabelPage::viewDidLoad();
    ui::setRightNavBarItem(this, ui::rightBarButtonWithTitleImageName("更多", "", [this] {
      if (auto* nav = navigationController()) nav->pushViewController(new RichTextPage, true);
    }));
    // The left item is built with the right-button helper and installed on the left.
    ui::setLeftNavBarItem(this, ui::rightBarButtonWithTitleImageName("消息行", "", [this] {
      if (auto* nav = navigationController()) nav->pushViewController(makeMessageRowsPage(), true);
    }));
  }
};

}  // namespace

ui::Screen* messageDisplayRoot() { return new RootPage; }

void shootMessageDisplayPages(ui::NavigationController* nav, const std::function<void(const QString&)>& shoot) {
  // The navigation stack is expected to sit on messageDisplayRoot here, so the first shot shows
  // the face label page once pending events have run.
  settle();
  shoot("face-label");
  // This call pushes and pops its own page, so the root is on top again before the rich-text page
  // is pushed.
  shootMessageRowsPage(nav, shoot);
  nav->pushViewController(new RichTextPage, false);
  settle();
  shoot("rich-text");
  auto* faces = new BoardPage("表情 Faces", 0);
  nav->pushViewController(faces, false);
  settle();
  shoot("face-board");
  auto* stickers = new BoardPage("贴图 Stickers", 1);
  nav->pushViewController(stickers, false);
  settle();
  shoot("sticker-board");
  auto* emoji = new EmojiPage;
  nav->pushViewController(emoji, false);
  settle();
  // A finger held on a glyph of the second row.
  emoji->panel->mEmojiBoard()->_updateWithIndex(10);
  settle();
  shoot("emoji-board");
  // Pops everything pushed above without animation. The remembered tab is reset because the
  // stickers page left it at 1.
  nav->popToRootViewController(false);
  screens::ExpressionBoardView::setRememberedTab(0);
  settle();
}

}  // namespace gallery
