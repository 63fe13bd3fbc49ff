/*
 * Runs the server settings screen. build lays out the header band, the address and port rows, the
 * save and cancel buttons, the version label and a hidden suggestion list, and viewDidLoad calls
 * it before loading the remembered address into dataArray_. Editing the address copies every item
 * of dataArray_ into resultArray_, which the list's data source methods read, and showSuggestions
 * sizes the list and shows it above the field. Choosing a row, or ending the address edit, hides
 * it again. Saving stores the typed address in the preferences, alerts on an empty field, and
 * otherwise hands both texts to the delegate and dismisses the screen.
 */
#include "screens/login/LoginServerSettingViewController.h"

#include <QFile>
#include <algorithm>

#include "core/UserTexts.h"
#include "data/RememberedSettings.h"
#include "platform/LocalizedStrings.h"
#include "screens/login/LoginLooks.h"
#include "screens/looks/LocalizedText.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

namespace screens {

namespace texts = core::texts;

namespace {

const QColor kServerSettingBand(33, 38, 42);
const QColor kCaptionColor(172, 172, 172);

// The address the program ships with, or nothing when the file is missing.
QString shippedAddress(const char* resource) {
  QFile file(resource);
  // A missing or unreadable resource gives an empty string; otherwise the whole file is returned
  // as UTF-8, unchanged.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

}  // namespace

LoginServerSettingViewController::LoginServerSettingViewController(const QString& ipStr, const QString& portStr,
                                                                   platform::Preferences& preferences, QWidget* parent)
    : ui::Screen(parent), ipStr_(ipStr), portStr_(portStr), preferences_(preferences) {
  setObjectName("LoginServerSettingViewController");
  setFrame(ui::Device::mainScreenBounds());
}

// Unhooks this screen from the fields and the list, which hold it as delegate and data source, so
// no callback reaches it while it is torn down.
LoginServerSettingViewController::~LoginServerSettingViewController() {
  if (serverIPTextField_) serverIPTextField_->setDelegate(nullptr);
  if (serverPortTextField_) serverPortTextField_->setDelegate(nullptr);
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setTableDelegate(nullptr);
  }
}

void LoginServerSettingViewController::build() {
  setBackgroundColor(loginlooks::kBackground);
  const int w = width();
  superView_ = new ui::View(rect(), this);
  superView_->setObjectName("superView");
  ui::setAutoresizingMask(superView_, ui::FlexibleWidth | ui::FlexibleHeight);
  auto* background = new ui::Button(ui::ButtonType::Custom, superView_);
  background->setFrame(superView_->rect());
  ui::setAutoresizingMask(background, ui::FlexibleWidth | ui::FlexibleHeight);
  // A transparent button made before everything else, so it lies underneath. A touch-down anywhere
  // outside the fields and buttons ends editing in both fields.
  background->addTarget(ui::TouchDown, [this](ui::Control*) { hideKeyboard(); });

  headBgView_ = loginlooks::makeHeaderBand(superView_, QRect(0, 0, w, 190), kServerSettingBand,
                                           localizedText(texts::kServiceSetting));

  // Builds one 44-high bordered row at y, with a 44-wide caption at x 12 and a field running from
  // x 56 to 8 short of the box's right edge. The tag lets the delegate methods tell the two rows
  // apart, and `box` receives the row's box.
  auto makeRow = [this, w](int y, const char* caption, int tag, ui::View*& box) {
    box = loginlooks::makeFieldBox(superView_, QRect(20, y, w - 40, 44));
    auto* label = new ui::Label(QRect(12, 0, 44, 44), box);
    label->setText(localizedText(caption));
    label->setTextAlignment(Qt::AlignLeft);
    label->setFont(ui::systemFont(15));
    label->setTextColor(kCaptionColor);
    auto* field = new ui::TextField(QRect(56, 0, box->width() - 64, 44), box);
    field->setTag(tag);
    field->setAccessibilityLabel(localizedText(caption));
    field->setFont(ui::systemFont(15));
    field->setTextColor(loginlooks::textColor());
    field->setClearButtonMode(ui::ClearButtonMode::WhileEditing);
    field->setDelegate(this);
    return field;
  };
  serverIPTextField_ = makeRow(214, texts::kIPLabel, AddressTag, serverIPView_);
  serverIPTextField_->setObjectName("serverIPTextField");
  serverIPTextField_->setReturnKeyType(ui::ReturnKeyType::Next);
  // Narrower than the port field.
  serverIPTextField_->setFrame(serverIPTextField_->frame().adjusted(0, 0, -10, 0));
  // A given address wins; an empty one falls back to the shipped file, which may itself be empty.
  serverIPTextField_->setText(!ipStr_.isEmpty() ? ipStr_ : shippedAddress(kAddressFile));
  serverPortTextField_ = makeRow(266, texts::kPortLabel, PortTag, serverPortView_);
  serverPortTextField_->setObjectName("serverPortTextField");
  serverPortTextField_->setReturnKeyType(ui::ReturnKeyType::Done);
  serverPortTextField_->setTextAlignment(Qt::AlignLeft);
  // The same rule applies to the port: an empty given port falls back to kDefaultPort.
  serverPortTextField_->setText(!portStr_.isEmpty() ? portStr_ : QString(kDefaultPort));

  serverListButton_ = new ui::Button(ui::ButtonType::Custom, superView_);
  serverListButton_->setObjectName("serverListButton");
  serverListButton_->setFrame(QRect(20, 334, w - 40, 44));
  loginlooks::styleMainButton(serverListButton_, localizedText(texts::kSaveSetting));
  serverListButton_->titleLabel()->setFont(ui::systemFont(15));
  serverListButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { serverListBtnPressed(); });
  serverListCancleButton_ = new ui::Button(ui::ButtonType::Custom, superView_);
  serverListCancleButton_->setObjectName("serverListCancleButton");
  serverListCancleButton_->setFrame(QRect(20, 390, w - 40, 44));
  loginlooks::styleSecondButton(serverListCancleButton_, localizedText(texts::kCancle));
  serverListCancleButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { serverListCancleBtnPressed(); });

  versionLab_ = loginlooks::makeVersionLabel(superView_, QRect(0, height() - 40, w, 20));

  // A list over the header band, just above the address field, inside the
  // window: nothing moves while the person types, and the port field and
  // the buttons stay uncovered for a click. It takes no focus, so choosing
  // a row leaves the field editing.
  tableView_ = new ui::TableView(QRect(20, serverIPView_->y(), w - 40, 0), ui::TableViewStyle::Plain, superView_);
  tableView_->setObjectName("suggestions");
  tableView_->setFocusPolicy(Qt::NoFocus);
  tableView_->setBackgroundColor(Qt::white);
  tableView_->setBorder(1, QColor(214, 217, 222));
  tableView_->setRowHeight(kRowHeight);
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);
  // Hidden until the address field is edited; the zero height it starts with is replaced by
  // showSuggestions.
  tableView_->hide();
  // Made after the screen was put on show: shown with all it holds.
  ui::addSubview(this, superView_);
}

// --- life cycle ---

void LoginServerSettingViewController::viewDidLoad() {
  build();
  // Loads the address remembered in the preferences into the suggestions once the views exist;
  // viewWillAppear then calls addDefaults each time the screen is about to show.
  data::RememberedSettings remembered(preferences_);
  dataArray_.load(remembered.userIP());
}

void LoginServerSettingViewController::viewWillAppear(bool) { dataArray_.addDefaults(); }

// --- actions ---

void LoginServerSettingViewController::hideKeyboard() {
  serverIPTextField_->resignFirstResponder();
  serverPortTextField_->resignFirstResponder();
}

void LoginServerSettingViewController::serverListBtnPressed() {
  const QString address = serverIPTextField_->text();
  const QString port = serverPortTextField_->text();
  // The address is stored and synchronized before the empty-field check, so it is kept even when
  // the alert stops the save.
  data::RememberedSettings(preferences_).setUserIP(address.toStdString());
  preferences_.synchronize();
  // A non-null result is a string-table key to alert with; the screen then stays open and the
  // delegate hears nothing.
  if (const char* message = emptyServerFieldsMessage(address.toStdString(), port.toStdString())) {
    const QString text = localizedText(message);
    (new ui::AlertView(localizedText(texts::kPrompt), text, nullptr, localizedText(texts::kConfirm)))->show(window());
    emit shown("alert", localizedText(texts::kPrompt) + " - " + text);
    return;
  }
  // The delegate is guarded and may be gone; then nothing is told and the screen stays open.
  if (!delegate_) return;
  delegate_->didFinishedEntry(*this, address, port);
  dismissViewController(true);
}

void LoginServerSettingViewController::serverListCancleBtnPressed() {
  // Pops from the navigation controller when there is one, then asks for dismissal as well; the
  // delegate is not told.
  if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
  dismissViewController(true);
}

// --- fields ---

bool LoginServerSettingViewController::shouldChangeCharactersInRange(ui::TextField& field, int, int,
                                                                     const QString&) {
  // An edit of the address offers the whole list again; no filtering by
  // what is typed. The list belongs to the address field: it would cover
  // the port field being edited.
  if (field.tag() != AddressTag) return true;
  // resultArray_ is what the data source reads, so it is refreshed before showSuggestions reloads
  // the table.
  resultArray_ = dataArray_.items();
  showSuggestions();
  return true;
}

void LoginServerSettingViewController::showSuggestions() {
  // As tall as its rows, up to three (more scroll), ending just above the address field.
  QRect frame = tableView_->frame();
  // Example: five items give min(5, 3) × 44 = 132 high. With the address row at y 214 the bottom
  // moves to 211, so the list spans y 80 to 211, over the header band.
  frame.setHeight(static_cast<int>(std::min<std::size_t>(resultArray_.size(), kVisibleRows) * kRowHeight));
  frame.moveBottom(serverIPView_->y() - 3);
  tableView_->setFrame(frame);
  // An empty dataArray_ leaves the list hidden even while the address is edited.
  setSuggestionsShown(!resultArray_.empty());
  tableView_->reloadData();
}

void LoginServerSettingViewController::setSuggestionsShown(bool shown) {
  tableView_->setVisible(shown);
  // Raised above its siblings so the header band cannot cover it.
  if (shown) tableView_->raise();
}

void LoginServerSettingViewController::textFieldDidEndEditing(ui::TextField& field) {
  // Only the address field's end of editing hides the list; the port field never shows it.
  if (field.tag() == AddressTag) setSuggestionsShown(false);
}

bool LoginServerSettingViewController::textFieldShouldReturn(ui::TextField& field) {
  if (field.tag() == AddressTag) {
    // Return in the address field moves the focus to the port field, and the address field's end
    // of editing then hides the list.
    serverPortTextField_->becomeFirstResponder();
  } else {
    field.resignFirstResponder();
  }
  return true;
}

// --- suggestions ---

int LoginServerSettingViewController::numberOfRowsInSection(ui::TableView&, int) {
  // The row count is resultArray_'s size, so every row asked for in cellForRowAtIndexPath is
  // within range for at().
  return static_cast<int>(resultArray_.size());
}

ui::TableViewCell* LoginServerSettingViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                           const ui::IndexPath& indexPath) {
  // Reuses a cell kept under kCellIdentifier, or makes a new one under that identifier when none
  // is free.
  ui::TableViewCell* cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = new ui::TableViewCell(ui::CellStyle::Default, kCellIdentifier);
  const QString text = QString::fromStdString(resultArray_.at(static_cast<std::size_t>(indexPath.row)));
  cell->textLabel()->setText(text);
  cell->textLabel()->setFont(ui::systemFont(15));
  cell->textLabel()->setTextColor(loginlooks::textColor());
  cell->setAccessibleName(text);
  return cell;
}

double LoginServerSettingViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

void LoginServerSettingViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  // The chosen address replaces the field's whole text before the list is hidden.
  serverIPTextField_->setText(QString::fromStdString(resultArray_.at(static_cast<std::size_t>(indexPath.row))));
  setSuggestionsShown(false);
}

}  // namespace screens
