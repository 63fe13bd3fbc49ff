// The UI kit's gallery: every piece of the kit on a few pages of a phone
// window. Run it to look around; with --screenshot DIR it draws each page
// offscreen, saves one PNG per page and a contact sheet of them all, prints
// their paths and exits.

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cstdio>
#include <string>
#include <vector>

#include "gallery/GalleryPage.h"
#include "gallery/MessageDisplayPages.h"
#include "shell/BreadCrumbsNavigationController.h"
#include "shell/MP_ImageBrowser.h"
#include "shell/QZNavigationBar.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Animations.h"
#include "ui/BarButtonItem.h"
#include "ui/BaseGroupedTableCell.h"
#include "ui/Button.h"
#include "ui/ButtonBackground.h"
#include "ui/ColorWithHexString.h"
#include "ui/CustomBarViews.h"
#include "ui/CustomSegmentedControl.h"
#include "ui/DXAlertView.h"
#include "ui/Delays.h"
#include "ui/DetailContactCell.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/GrayPageControl.h"
#include "ui/ImageExtensions.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Mask.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PageControl.h"
#include "ui/ProgressNotice.h"
#include "ui/QZBadge.h"
#include "ui/QZButton.h"
#include "ui/QZPickerCheckBox.h"
#include "ui/QZUIFont.h"
#include "ui/ScrollView.h"
#include "ui/StatusNotice.h"
#include "ui/Switch.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Window.h"
#include "ui/ZXTableViewCell.h"

namespace {

// An avatar drawn here: a coloured square with a name's first character.
ui::Image avatar(const QString& name, const QColor& colour) {
  // An 88-pixel square bitmap, handed to ui::Image with the same 2.0 factor that the tab icons
  // use.
  QImage image(88, 88, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::white);
  p.setFont(ui::boldSystemFont(40));
  // Only the first UTF-16 unit of the name is drawn. An empty name leaves a plain coloured square.
  p.drawText(image.rect(), Qt::AlignCenter, name.left(1));
  return ui::Image(image, 2.0);
}

// A tab icon drawn here: a simple outlined shape.
ui::Image tabIcon(int kind) {
  // The kind picks the shape: 0 a rounded box, 1 a circle over an arc, 2 a page with two lines,
  // and any other value two rings. The gallery passes tab indexes 0 to 4, so the fifth tab gets
  // the rings.
  QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  switch (kind) {
    case 0:
      p.drawRoundedRect(QRectF(10, 16, 40, 28), 6, 6);
      break;
    case 1:
      p.drawEllipse(QRectF(20, 10, 20, 20));
      // Qt measures arc angles in sixteenths of a degree, so 180 × 16 draws the upper half of the
      // ellipse.
      p.drawArc(QRectF(10, 34, 40, 30), 0, 180 * 16);
      break;
    case 2:
      p.drawRect(QRectF(14, 10, 32, 40));
      p.drawLine(20, 22, 40, 22);
      p.drawLine(20, 32, 40, 32);
      break;
    default:
      p.drawEllipse(QRectF(12, 12, 36, 36));
      p.drawEllipse(QRectF(24, 24, 12, 12));
      break;
  }
  return ui::Image(image, 2.0);
}

using gallery::caption;
using gallery::kPageGrey;
using gallery::Page;
using gallery::settle;

class ButtonsPage : public Page {
 public:
  ButtonsPage() : Page("按钮 Buttons") {}

 protected:
  // Places the buttons into c at fixed coordinates and returns the y just below the last row.
  int build(ui::View* c) override {
    caption(c, "Skins by type", 8);
    struct Skin {
      unsigned type;
      const char* title;
    };
    // Sixteen skins laid out in two columns of eight rows, each row 46 points apart.
    const Skin skins[] = {{4, "发送 Send"},  {25, "通过"},      {5, "退出登录"},  {0, "Bottom"},
                          {1, "Main"},       {2, "List"},       {6, "Grey"},      {10, "绿色 Green"},
                          {11, "Access"},    {15, "Register"},  {17, "取消"},     {22, "White"},
                          {12, "Cancel"},    {13, "Search net"}, {14, "登录 Login"}, {24, "Remove"}};
    int i = 0;
    for (const Skin& s : skins) {
      ui::Button* b = ui::QZButton::buttonWithTypeTitle(s.type, s.title);
      // These three types get 38-point height, and every other type gets 36.
      const bool big = s.type == 5 || s.type == 25 || s.type == 4;
      // Grid position from the index: for i = 3, the column is 1 and the row is 1, giving x = 165
      // and y = 80.
      b->setFrame(QRect(15 + (i % 2) * 150, 34 + (i / 2) * 46, 140, big ? 38 : 36));
      c->addSubview(b);
      ++i;
    }
    // Starts below the eight rows: 34 + 8×46 + 6 = 408.
    int y = 34 + 8 * 46 + 6;
    caption(c, "Row actions (image over title)", y);
    y += 26;
    const char* names[] = {"聊天", "短信", "电话", "群组"};
    // Types 18 to 21 map to names[t − 18] and to x = 15 + 74·(t − 18), four 70-wide tiles with
    // 4-point gaps.
    for (int t = 18; t <= 21; ++t) {
      auto* b = new ui::Button;
      b->setFrame(QRect(15 + (t - 18) * 74, y, 70, 62));
      b->setBackgroundColor(Qt::white);
      b->setCornerRadius(8);
      ui::setImageWithType(b, t);
      b->setTitle(names[t - 18]);
      b->setTitleColor(QColor(0x5d, 0x63, 0x6d));
      b->titleLabel()->setFont(ui::QZFontWithSize(12));
      b->layoutIfNeeded();
      ui::setEdgeInsetsType(b, 1);
      c->addSubview(b);
    }
    y += 74;
    caption(c, "States", y);
    y += 26;
    ui::Button* pressed = ui::QZButton::buttonWithTypeTitle(4, "Pressed");
    pressed->setFrame(QRect(15, y, 90, 36));
    pressed->setHighlighted(true);
    c->addSubview(pressed);
    ui::Button* disabled = ui::QZButton::buttonWithTypeTitle(10, "Disabled");
    disabled->setFrame(QRect(115, y, 90, 36));
    disabled->setEnabled(false);
    c->addSubview(disabled);
    auto* on = new ui::Switch;
    on->setFrame(QRect(215, y + 3, 51, 31));
    on->setOn(true);
    c->addSubview(on);
    auto* off = new ui::Switch;
    off->setFrame(QRect(270, y + 3, 51, 31));
    c->addSubview(off);
    // The 36-tall state row plus a margin.
    return y + 56;
  }
};

// Cells of every kind in one grouped table.
class CellsPage : public ui::Screen, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  // A screen that is its own table's data source and delegate.
  CellsPage() { setTitle("联系人 Cells"); }

  void viewDidLoad() override {
    // The table fills the screen and stretches with it.
    table_ = new ui::TableView(rect(), ui::TableViewStyle::Grouped);
    ui::setAutoresizingMask(table_, ui::FlexibleWidth | ui::FlexibleHeight);
    table_->setDataSource(this);
    table_->setTableDelegate(this);
    addSubview(table_);
  }
  // table_ stays null until viewDidLoad, so a layout pass that comes earlier does nothing.
  void layoutSubviews() override {
    if (table_) table_->setFrame(rect());
  }

  int numberOfSectionsInTableView(ui::TableView&) override { return 3; }
  // Section 0 has four rows, one per entry in people below. Sections 1 and 2 have three rows each.
  int numberOfRowsInSection(ui::TableView&, int s) override { return s == 0 ? 4 : s == 1 ? 3 : 3; }
  QString titleForHeaderInSection(ui::TableView&, int s) override {
    return s == 0 ? "DetailContactCell" : s == 1 ? "ZXTableViewCell" : "Platform and grouped cells";
  }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
    // Contact rows are 64 tall. Section 1 rows are 58, except row 2, which is 45. Section 2 rows
    // are 48.
    return ip.section == 0 ? 64 : ip.section == 1 ? (ip.row == 2 ? 45 : 58) : 48;
  }
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
    if (ip.section == 0) {
      struct Person {
        const char* name;
        const char* detail;
        QColor colour;
        bool online;
        bool picking;
      };
      const Person people[] = {{"李雷 Li Lei", "研发部 · 在线", QColor(0x2B, 0x8C, 0xE0), true, false},
                               {"韩梅梅 Han Meimei", "市场部 · 离线", QColor(0xE6, 0x7E, 0x22), false, false},
                               {"王芳 Wang Fang", "", QColor(0x1A, 0xAD, 0x19), true, false},
                               {"张伟 Zhang Wei", "选择联系人", QColor(0x9B, 0x59, 0xB6), true, true}};
      // ip.row indexes people directly, so the row count of section 0 must not exceed the four
      // entries.
      const Person& p = people[ip.row];
      auto* cell = new ui::DetailContactCell(ui::CellStyle::Subtitle, "contact");
      cell->prepareForTableView(&table, ip);
      cell->imageView()->setImage(avatar(QString::fromUtf8(p.name), p.colour));
      cell->textLabel()->setText(QString::fromUtf8(p.name));
      cell->detailTextLabel()->setText(QString::fromUtf8(p.detail));
      // An offline contact shows the avatar mask. A contact being picked shows the check button,
      // highlighted.
      cell->avatarMaskView()->setVisible(!p.online);
      cell->checkBtn()->setVisible(p.picking);
      cell->checkBtn()->setHighlighted(p.picking);
      return cell;
    }
    if (ip.section == 1) {
      // Row 2 uses the default style and the other rows use subtitle. Row 0 gets its own avatar
      // colour, and rows 1 and 2 share one.
      auto* cell = new ui::ZXTableViewCell(ip.row == 2 ? ui::CellStyle::Default : ui::CellStyle::Subtitle, "zx");
      cell->hvImageView()->setImage(avatar(ip.row == 0 ? "企" : ip.row == 1 ? "群" : "个",
                                           ip.row == 0 ? QColor(0x34, 0x49, 0x5E) : QColor(0x16, 0xA0, 0x85)));
      cell->hvImageView()->setCornerRadius(4);
      cell->hvImageView()->setClipsToBounds(true);
      cell->hvTextLabel()->setText(ip.row == 0 ? "组织架构" : ip.row == 1 ? "我的群组" : "个人通讯录");
      cell->hvDetailLabel()->setText(ip.row == 0 ? "Enterprise" : "Group");
      // Row 2 gets separator type 3 and the others get 0.
      cell->setSepartorColorType(ip.row == 2 ? 3 : 0);
      return cell;
    }
    // Section 2 shows one plain cell of each kind: a value cell with a disclosure indicator, a
    // grouped cell with a switch as its accessory, and a selected cell with a checkmark.
    if (ip.row == 0) {
      auto* cell = new ui::TableViewCell(ui::CellStyle::Value1, "");
      cell->textLabel()->setText("服务器端口 Port");
      cell->detailTextLabel()->setText("6660");
      cell->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
      return cell;
    }
    if (ip.row == 1) {
      auto* cell = new ui::BaseGroupedTableCell(ui::CellStyle::Subtitle, "");
      cell->prepareForLineTableViewIndexPath(&table, ip);
      cell->textLabel()->setText("新消息提醒");
      cell->detailTextLabel()->setText("Sound and vibration");
      auto* toggle = new ui::Switch;
      toggle->setOn(true);
      cell->setAccessoryView(toggle);
      return cell;
    }
    auto* cell = new ui::TableViewCell(ui::CellStyle::Default, "");
    cell->textLabel()->setText("已读回执 Read receipts");
    cell->setAccessoryType(ui::CellAccessoryType::Checkmark);
    cell->setSelected(true);
    return cell;
  }

 private:
  ui::TableView* table_ = nullptr;
};

// The page is the delegate of its own segmented control; it passes this to it.
class WidgetsPage : public Page, public ui::CustomSegmentedControlDelegate {
 public:
  WidgetsPage() : Page("控件 Widgets") {}

 protected:
  int build(ui::View* c) override {
    caption(c, "Segmented control", 8);
    // A non-empty rectangle sizes each segment, so three 96×32 segments span 288×32, starting at
    // (15,32). Default index 0, tag 9000.
    auto* segments = new ui::CustomSegmentedControl(
        {QVariantMap{{"button-image", "btn_inBtm"}, {"button-highlight-image", "btn_inBtm_emphasize"},
                     {"title", "表情"}},
         QVariantMap{{"button-image", "btn_inBtm"}, {"button-highlight-image", "btn_inBtm_emphasize"},
                     {"title", "Emoji"}},
         QVariantMap{{"button-image", "btn_inBtm"}, {"button-highlight-image", "btn_inBtm_emphasize"},
                     {"title", "收藏"}}},
        ui::Image(), 13, QRectF(15, 32, 96, 32), 0, 9000, this);
    c->addSubview(segments);

    caption(c, "Badges", 74);
    int x = 15;
    // Each badge is centred half its own width past x, and then x moves on by that width plus 14.
    // Badges whose width grows with the count therefore never overlap.
    for (int count : {1, 12, 99, 1024}) {
      auto* badge = new ui::QZBadge;
      badge->setCount(count);
      badge->setCenter(QPointF(x + badge->width() / 2.0, 112));
      c->addSubview(badge);
      x += badge->width() + 14;
    }
    // A text badge follows the numbered ones, placed by the same rule.
    auto* dot = new ui::QZBadge("新", ui::systemFont(12));
    dot->setCenter(QPointF(x + dot->width() / 2.0, 112));
    c->addSubview(dot);

    caption(c, "Check boxes, page controls, activity", 136);
    auto* unchecked = new ui::QZPickerCheckBox(QRect(5, 160, 50, 40));
    c->addSubview(unchecked);
    auto* checked = new ui::QZPickerCheckBox(QRect(55, 160, 50, 40));
    checked->setChecked(true);
    c->addSubview(checked);
    auto* gray = new ui::GrayPageControl(QRect(110, 170, 100, 20));
    gray->setNumberOfPages(5);
    gray->setCurrentPage(2);
    c->addSubview(gray);
    auto* dots = new ui::PageControl(QRect(210, 168, 100, 24), nullptr);
    dots->setBackgroundColor(QColor(0x3A, 0x43, 0x50));
    dots->setCornerRadius(12);
    dots->setNumberOfPages(4);
    dots->setCurrentPage(1);
    c->addSubview(dots);
    auto* spinner = new ui::ActivityIndicator;
    spinner->setFrame(QRect(278, 130, 20, 20));
    spinner->startAnimating();
    c->addSubview(spinner);

    caption(c, "Images: content modes, rounding, nine-slice", 210);
    const ui::Image photo = avatar("景", QColor(0x27, 0xAE, 0x60));
    struct Mode {
      ui::ContentMode mode;
      const char* name;
    };
    const Mode modes[] = {{ui::ContentMode::ScaleToFill, "fill"},
                          {ui::ContentMode::ScaleAspectFit, "fit"},
                          {ui::ContentMode::Center, "centre"}};
    // The same photo in three frames of equal size that differ only in content mode. Each has a
    // label at y 278 beneath it.
    for (int i = 0; i < 3; ++i) {
      auto* frame = new ui::ImageView(QRect(15 + i * 62, 236, 56, 40), nullptr);
      frame->setBackgroundColor(Qt::white);
      frame->setImage(photo);
      frame->setContentMode(modes[i].mode);
      frame->setClipsToBounds(true);
      c->addSubview(frame);
      auto* label = new ui::Label(QRect(15 + i * 62, 278, 56, 14), c);
      label->setText(modes[i].name);
      label->setFont(ui::systemFont(10));
      label->setTextAlignment(Qt::AlignHCenter);
      label->setTextColor(QColor(109, 109, 114));
    }
    // The view is sized from the rounded image first, and then moved to its 40×40 frame.
    auto* round = new ui::ImageView(ui::makeImageRounded(photo), nullptr);
    round->setFrame(QRect(205, 236, 40, 40));
    c->addSubview(round);
    auto* masked = new ui::ImageView(QRect(255, 236, 40, 40), nullptr);
    masked->setImage(avatar("雷", QColor(0xC0, 0x39, 0x2B)));
    ui::showMaskViewWithImageName(masked, "btn_mask1");
    c->addSubview(masked);
    auto* stretched = new ui::ImageView(QRect(15, 298, 290, 30), nullptr);
    stretched->setImage(ui::Image::named("btn_inBtm_emphasize").stretchableImage(15, 15));
    c->addSubview(stretched);
    // A label passed c as its parent in the constructor, so it needs no addSubview. It covers the
    // stretched image exactly and sits on top of it.
    auto* stretchedLabel = new ui::Label(QRect(15, 298, 290, 30), c);
    stretchedLabel->setText("30-point art stretched by its caps to 290");
    stretchedLabel->setTextColor(Qt::white);
    stretchedLabel->setFont(ui::systemFont(12));
    stretchedLabel->setTextAlignment(Qt::AlignHCenter);

    caption(c, "Text entry", 338);
    auto* field = new ui::TextField(QRect(15, 362, 290, 36), nullptr);
    field->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    field->setPlaceholder("搜索 Search");
    c->addSubview(field);
    auto* textView = new ui::TextView(QRect(15, 406, 246, 54), nullptr);
    textView->textField()->setText("你好，这是一条消息 Hello");
    c->addSubview(textView);
    // A fixed height: the text view ends at 406 + 54 = 460, plus a margin.
    return 476;
  }
};

class NoticesPage : public Page {
 public:
  NoticesPage() : Page("提示 Notices") {}

 protected:
  int build(ui::View* c) override {
    caption(c, "Alerts, action sheets and notices", 8);
    const char* titles[] = {"Show an alert", "Show an action sheet", "Progress, then success",
                            "Status bar notice", "Server settings dialog"};
    // Five buttons. Index 2 uses skin 10 and the others use 22. Each captures its own i by value,
    // so a tap opens the matching demo.
    for (int i = 0; i < 5; ++i) {
      ui::Button* b = ui::QZButton::buttonWithTypeTitle(i == 2 ? 10 : 22, titles[i]);
      b->setFrame(QRect(15, 34 + i * 48, 290, 40));
      b->addTarget(ui::TouchUpInside, [this, i](ui::Control*) { demo(i); });
      c->addSubview(b);
    }
    // 34 + 5×48 + 16 = 290, just below the fifth button.
    return 34 + 5 * 48 + 16;
  }

 public:
  // Public so the screenshot run can open the same overlays without a tap.
  void demo(int which) {
    // Each overlay is created with new and shown. None is kept here; the screenshot run later
    // finds the visible ones through the kit to dismiss them.
    switch (which) {
      case 0:
        (new ui::AlertView("提示", "确定要删除这个群组吗？\nDelete this group?", nullptr, "取消", {"删除"}))->show();
        break;
      case 1:
        (new ui::ActionSheet("", nullptr, "Cancle", "", {"Replace Photo", "View big Photo"}))->showInView(this);
        break;
      case 2:
        // The progress notice shows at once. ui::after, given this page, switches it to success
        // one second later and keeps that for 1.5.
        ui::ProgressNotice::show("Logging in...", true);
        ui::after(this, 1.0, [] { ui::ProgressNotice::showSuccess("Login successfully", 1.5); });
        break;
      case 3:
        ui::StatusNotice::show("Connecting to the server...", 2.0, ui::StatusNotice::Style::Warning);
        break;
      default:
        (new ui::DXAlertView("", "Cancel", "OK", "im.corp.example", "", {"127.0.0.1", "6660"}))->show();
        break;
    }
  }
};

// A pushed screen with the client's bar items and a back button.
class DetailPage : public Page {
 public:
  DetailPage() : Page("详细资料 Details") {}

 protected:
  int build(ui::View* c) override {
    auto* face = new ui::ImageView(QRect(120, 24, 80, 80), nullptr);
    face->setImage(avatar("李", QColor(0x2B, 0x8C, 0xE0)));
    face->setCornerRadius(40);
    face->setClipsToBounds(true);
    c->addSubview(face);
    auto* name = new ui::Label(QRect(15, 112, 290, 26), c);
    name->setText("李雷 Li Lei");
    name->setFont(ui::boldSystemFont(18));
    name->setTextAlignment(Qt::AlignHCenter);
    auto* detail = new ui::Label(QRect(15, 138, 290, 20), c);
    detail->setText("研发部 · 高级工程师");
    detail->setFont(ui::QZFontWithSize(13));
    detail->setTextColor(QColor(0xaa, 0xaa, 0xaa));
    detail->setTextAlignment(Qt::AlignHCenter);
    ui::Button* chat = ui::QZButton::buttonWithTypeTitle(25, "发消息");
    chat->setFrame(QRect(15, 178, 290, 44));
    c->addSubview(chat);
    ui::Button* call = ui::QZButton::buttonWithTypeTitle(1, "语音通话 Call");
    call->setFrame(QRect(15, 232, 290, 44));
    c->addSubview(call);
    // An "edit" item on the right of the bar, with no image and no action.
    ui::setRightNavBarItem(this, ui::rightBarButtonWithTitleImageName("编辑", "", {}));
    return 300;
  }
};

// A folder of the organisation tree, under its bread-crumb bar.
class FolderPage : public Page {
 public:
  explicit FolderPage(const QString& title) : Page(title) {}

 protected:
  int build(ui::View* c) override {
    // The caption is empty. The three rows start 48 points down, each 44 points apart, so the
    // content ends at 48 + 3×44 = 180.
    caption(c, "", 8);
    const char* people[] = {"王芳 Wang Fang", "张伟 Zhang Wei", "刘洋 Liu Yang"};
    for (int i = 0; i < 3; ++i) {
      auto* row = new ui::Label(QRect(15, 48 + i * 44, 290, 40), c);
      row->setText(people[i]);
      row->setFont(ui::boldSystemFont(15));
    }
    return 48 + 3 * 44;
  }
};

// A picture for the image browser: a sky over hills, with a caption.
ui::Image landscape(const QColor& sky, const QString& text) {
  // A 640×480 scene: two hill ellipses that run off the bottom edges, a sun at the top right and
  // the caption centred across y 150 to 230.
  QImage bitmap(640, 480, QImage::Format_RGB32);
  QPainter p(&bitmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(bitmap.rect(), sky);
  p.setBrush(QColor(0x4C, 0x8C, 0x4A));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRect(-120, 300, 560, 360));
  p.setBrush(QColor(0x3B, 0x73, 0x3A));
  p.drawEllipse(QRect(260, 330, 520, 320));
  p.setBrush(QColor(0xFF, 0xD2, 0x4A));
  p.drawEllipse(QRect(470, 60, 90, 90));
  p.setPen(Qt::white);
  p.setFont(ui::boldSystemFont(40));
  p.drawText(QRect(0, 150, 640, 80), Qt::AlignCenter, text);
  // Ends painting before the bitmap is handed to ui::Image.
  p.end();
  return ui::Image(bitmap);
}

// Holds the window by value and the tab controller with its five navigation stacks. notices is
// kept so the screenshot run can call demo.
struct Gallery {
  ui::Window window;
  ui::TabBarController* tabs = nullptr;
  std::vector<ui::NavigationController*> navs;
  NoticesPage* notices = nullptr;

  Gallery() {
    tabs = new ui::TabBarController;
    // The five pages, in the same order as names and as the tabIcon kinds 0 to 4. Each page
    // becomes the root of its own navigation controller.
    notices = new NoticesPage;
    std::vector<ui::Screen*> pages{new ButtonsPage, new CellsPage, new WidgetsPage, notices,
                                   gallery::messageDisplayRoot()};
    const char* names[] = {"按钮", "单元格", "控件", "提示", "表情"};
    std::vector<ui::Screen*> roots;
    for (size_t i = 0; i < pages.size(); ++i) {
      auto* nav = new ui::NavigationController(pages[i]);
      nav->tabBarItem()->setTitle(names[i]);
      nav->tabBarItem()->setImage(tabIcon(static_cast<int>(i)));
      navs.push_back(nav);
      roots.push_back(nav);
    }
    // Puts badge "3" on the second tab, the cells page.
    navs[1]->tabBarItem()->setBadgeValue("3");
    tabs->setViewControllers(roots);
    auto* menu = ui::leftBarButtonWithTitleImageName("", "new_nav_menu", {});
    ui::setLeftNavBarItem(pages[0], menu);
    // The button captures this, so tapping it pushes DetailPage onto the first tab's stack for as
    // long as the Gallery lives.
    auto* more = ui::rightBarButtonWithTitleImageName("详细", "", [this] { navs[0]->pushViewController(new DetailPage, true); });
    ui::setRightNavBarItem(pages[0], more);
    window.setRootViewController(tabs);
  }
};

// Waits for the window to settle, then grabs it.
QImage shot(ui::Window& window) {
  settle();
  QImage image = window.grab().toImage();
  // Pixels as drawn (twice the points), so the contact sheet can place them.
  image.setDevicePixelRatio(1.0);
  return image;
}

// Draws every page offscreen and saves it. Animations are turned off so each grab shows the final
// state. The four main tabs come first, then the message-display pages, then overlays that are
// each dismissed before the next grab, then the bread-crumb stack and the image browser. It
// returns 1 on the first save that fails and 0 once the contact sheet is written.
int screenshots(const QString& dir) {
  ui::Animations::setEnabled(false);
  // Creates the folder together with any missing parents.
  QDir().mkpath(dir);
  Gallery gallery;
  gallery.window.makeKeyAndVisible();
  std::vector<std::pair<QString, QImage>> pages;
  const char* tabNames[] = {"buttons", "cells", "widgets", "notices"};
  // Tabs 0 to 3 get fixed names. Tab 4 is shot by shootMessageDisplayPages, which calls back once
  // per page with that page's name.
  for (int i = 0; i < 4; ++i) {
    gallery.tabs->setSelectedIndex(i);
    pages.emplace_back(tabNames[i], shot(gallery.window));
  }
  gallery.tabs->setSelectedIndex(4);
  gallery::shootMessageDisplayPages(gallery.navs[4], [&](const QString& name) {
    pages.emplace_back(name, shot(gallery.window));
  });
  gallery.tabs->setSelectedIndex(0);
  // Pushed without animation so the grab shows the pushed screen in place.
  gallery.navs[0]->pushViewController(new DetailPage, false);
  pages.emplace_back("navigation", shot(gallery.window));
  gallery.tabs->setSelectedIndex(3);
  gallery.notices->demo(0);
  pages.emplace_back("alert", shot(gallery.window));
  // Each visible alert is dismissed through button 0 without animation, so it does not appear in
  // the next grab.
  for (ui::AlertView* a : ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(0, false);
  gallery.notices->demo(1);
  pages.emplace_back("action-sheet", shot(gallery.window));
  for (ui::ActionSheet* s : ui::ActionSheet::visibleSheets()) s->dismissWithClickedButtonIndex(0, false);
  gallery.notices->demo(4);
  pages.emplace_back("server-dialog", shot(gallery.window));
  // The server dialog is found among the window's children and closed.
  for (auto* d : gallery.window.findChildren<ui::DXAlertView*>()) d->dismissAlert();
  settle();
  // Both notices are shown together for one grab. The success notice is given 10 seconds, and both
  // are dismissed right after.
  ui::StatusNotice::show("Connecting to the server...", 0, ui::StatusNotice::Style::Warning);
  ui::ProgressNotice::showSuccess("Login successfully", 10);
  pages.emplace_back("progress", shot(gallery.window));
  ui::ProgressNotice::dismiss();
  ui::StatusNotice::dismiss();

  // Folders three deep in a navigation controller with bread crumbs.
  auto* crumbs = new shell::BreadCrumbsNavigationController(new FolderPage("公司 Company"));
  // The bread-crumb controller replaces the tabs as the window's root for the rest of the run.
  gallery.window.setRootViewController(crumbs);
  settle();
  // The first crumb gets the id "1_4". Each pushed folder then adds a crumb with the id (i + 2) +
  // "_2", which gives "2_2", "3_2" and "4_2".
  crumbs->addBreadCrumbsDirName(QString("公司"), "1_4");
  const char* folders[] = {"研发部 R&D", "客户端组 Clients", "桌面组 Desktop"};
  for (int i = 0; i < 3; ++i) {
    auto* page = new FolderPage(folders[i]);
    crumbs->pushViewController(page, false);
    crumbs->addBreadCrumbsDirName(QString(folders[i]), QString::number(i + 2) + "_2");
  }
  // The back button calls the crumb controller's own handler through a raw pointer captured by the
  // lambda.
  ui::setLeftNavBarItem(crumbs->topViewController(),
                        shell::QZNavigationBar::navBackBtnWithTarget([crumbs] { crumbs->_backBtnPressed(); }));
  ui::setRightNavBarItem(crumbs->topViewController(), shell::QZNavigationBar::navBtnWithTitle("编辑", {}));
  pages.emplace_back("bread-crumbs", shot(gallery.window));

  // The picture viewer over the window, on the second of three pictures.
  auto* browser = new shell::MP_ImageBrowser(
      ui::Device::mainScreenBounds(),
      std::vector<ui::Image>{landscape(QColor(0x7F, 0xB8, 0xE8), "1"), landscape(QColor(0xF0, 0xA0, 0x70), "2"),
                             landscape(QColor(0x9A, 0x8F, 0xD8), "3")});
  // The browser covers the whole screen. Index 1 selects the second of its three pictures.
  browser->setSelectedIndex(1);
  browser->show();
  pages.emplace_back("image-browser", shot(gallery.window));

  QTextStream out(stdout);
  // Each page is saved as gallery-NAME.png and its path printed. The first failed save prints a
  // message and returns 1 before any contact sheet is drawn.
  for (const auto& [name, image] : pages) {
    const QString path = QDir(dir).absoluteFilePath("gallery-" + name + ".png");
    if (!image.save(path)) {
      out << "could not save " << path << "\n";
      return 1;
    }
    out << "screenshot: " << path << "\n";
  }
  // All pages side by side, each with its name under it.
  const QSize one = pages.front().second.size();
  // Every cell of the contact sheet takes the size of the first page. Each cell has a 64-point
  // band below it for the name, and 24-point gaps surround all cells.
  const int gap = 24, label = 64;
  const int columns = 4;
  // Rounds up, so a partly filled last row still counts: 13 pages give (13 + 3) / 4 = 4 rows.
  const int rows = (static_cast<int>(pages.size()) + columns - 1) / columns;
  // The width is four pages plus five gaps. The height is each row's page and label band plus one
  // gap more than the number of rows.
  QImage sheet(QSize(columns * one.width() + (columns + 1) * gap, rows * (one.height() + label) + (rows + 1) * gap),
               QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(0xE6, 0xE8, 0xEB));
  QPainter p(&sheet);
  p.setRenderHint(QPainter::Antialiasing);
  // The label font scales with the page: a page 640 pixels wide gets a 40-point font.
  p.setFont(ui::boldSystemFont(one.width() / 16.0));
  for (size_t i = 0; i < pages.size(); ++i) {
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    // For i = 5, the column is 1 and the row is 1, so the image goes at x = 24 + (width + 24) and
    // y = 24 + (height + 64 + 24).
    const QPoint at(gap + col * (one.width() + gap), gap + row * (one.height() + label + gap));
    p.drawImage(at, pages[i].second);
    p.setPen(QColor(0x3A, 0x43, 0x50));
    // The name is centred in the band right under its image.
    p.drawText(QRect(at.x(), at.y() + one.height(), one.width(), label), Qt::AlignCenter, pages[i].first);
  }
  p.end();
  const QString sheetPath = QDir(dir).absoluteFilePath("gallery.png");
  // A failed sheet save returns 1 without printing anything.
  if (!sheet.save(sheetPath)) return 1;
  out << "screenshot: " << sheetPath << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QString shotDir;
  // The loop stops before the last argument so argv[i + 1] always exists. A trailing
  // "--screenshot" with no folder is ignored, and the last folder given wins.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--screenshot") shotDir = QString::fromLocal8Bit(argv[i + 1]);
  }
  if (!shotDir.isEmpty()) {
    // Drawn offscreen at twice the size, so the pictures are sharp.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("KorvexIM Gallery");
  // Screenshot mode returns without ever running the event loop.
  if (!shotDir.isEmpty()) return screenshots(shotDir);
  // Interactive mode: the gallery lives on the stack for as long as the event loop runs.
  Gallery gallery;
  gallery.window.setWindowTitle("KorvexIM UI kit");
  gallery.window.makeKeyAndVisible();
  return app.exec();
}
