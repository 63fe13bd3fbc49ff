#include "screens/settings/MoreWorkInforationViewController.h"

#include <QRegularExpression>

#include "core/ProfileRequests.h"
#include "core/UserTexts.h"
#include "data/MyUserManager.h"
#include "screens/looks/BackBarItem.h"
#include "screens/settings/ProfileRequest.h"
#include "screens/settings/ProfileTextRules.h"
#include "screens/settings/SettingsLooks.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"

namespace screens {

namespace texts = core::texts;
namespace looks = settingslooks;
using looks::localized;

namespace {

const char* const kLabels[] = {texts::kDepartment, texts::kPosition, texts::kTel, texts::kMobilePhone, texts::kEmail};
const char* const kKeys[] = {"DEPTINFO", "JOBTITLE", "OPHONE", "MOBILE", "EMAIL"};

data::OptionalText* ownValue(data::QZUser& me, int row) {
  switch (row) {
    case MoreWorkInforationViewController::Department: return &me.deptInfo;
    case MoreWorkInforationViewController::Position: return &me.jobInfo;
    case MoreWorkInforationViewController::OfficePhone: return &me.officePhone;
    case MoreWorkInforationViewController::MobilePhone: return &me.mobilePhone;
    default: return &me.email;
  }
}

}  // namespace

MoreWorkInforationViewController::MoreWorkInforationViewController(QWidget* parent) : ui::Screen(parent) {
  setObjectName("MoreWorkInforationViewController");
  setFrame(ui::Device::mainScreenBounds());
}

MoreWorkInforationViewController::~MoreWorkInforationViewController() {
  for (ui::TextField* f : fields_)
    if (f) f->setDelegate(nullptr);
}

bool MoreWorkInforationViewController::jugdeNumberWithString(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  return digits.match(text).hasMatch();
}

std::string MoreWorkInforationViewController::infosFor(const std::array<std::string, RowCount>& values) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int row = 0; row < RowCount; ++row) {
    const std::string& value = values[static_cast<std::size_t>(row)];
    if (profiletext::holdsInfoSeparator(QString::fromStdString(value))) continue;
    pairs.emplace_back(kKeys[row], value);
  }
  return core::RequestCHI::informationText(pairs);
}

void MoreWorkInforationViewController::viewDidLoad() {
  setBackgroundColor(looks::kBackground);
  setTitle(localized(texts::kWorkInformation));
  installBackItem(this, [this] {
    if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
  });
  const int w = width();
  for (int row = 0; row < RowCount; ++row) {
    auto* box = new ui::View(QRect(10, 20 + row * 40, w - 20, 40), this);
    box->setBackgroundColor(Qt::white);
    auto* line = new ui::View(QRect(0, 39, box->width(), 1), box);
    line->setBackgroundColor(QColor(235, 235, 235));
    auto* label = new ui::Label(QRect(10, 0, 90, 40), box);
    label->setText(localized(kLabels[row]));
    label->setFont(ui::systemFont(14));
    label->setTextColor(ui::colorWithHex("#aaaaaa", 1.0));
    auto* f = new ui::TextField(QRect(105, 0, box->width() - 115, 40), box);
    f->setObjectName(QString("workField%1").arg(row));
    f->setTag(row);
    f->setAccessibilityLabel(localized(kLabels[row]));
    f->setFont(ui::systemFont(14));
    f->setTextColor(ui::colorWithHex("#191919", 1.0));
    f->setBorderStyle(ui::TextField::BorderStyle::None);
    f->setEnabled(row != Department);
    f->setDelegate(this);
    fields_[static_cast<std::size_t>(row)] = f;
  }
  bottomButton_ = new ui::Button(ui::ButtonType::Custom, this);
  bottomButton_->setObjectName("bottomButton");
  looks::styleConfirmButton(bottomButton_, localized(texts::kConfirm), 15);
  bottomButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { sureBtnClick(); });
  layoutSubviews();
  reloadValues();
}

void MoreWorkInforationViewController::layoutSubviews() {
  if (bottomButton_) bottomButton_->setFrame(QRect(20, 20 + RowCount * 40 + 30, width() - 40, 44));
}

void MoreWorkInforationViewController::viewWillAppear(bool) {}

void MoreWorkInforationViewController::viewWillDisappear(bool) { ui::ProgressNotice::dismiss(); }

void MoreWorkInforationViewController::reloadValues() {
  data::QZUser& me = *data::MyUserManager::sharedManager().myUserInfo();
  for (int row = 0; row < RowCount; ++row)
    fields_[static_cast<std::size_t>(row)]->setText(QString::fromStdString(ownValue(me, row)->value_or("")));
}

bool MoreWorkInforationViewController::shouldChangeCharactersInRange(ui::TextField&, int, int,
                                                                     const QString& replacement) {
  if (!profiletext::holdsInfoSeparator(replacement)) return true;
  (new ui::AlertView(localized(texts::kAlert), localized(texts::kNoSeparatorInValue), nullptr,
                     localized(texts::kConfirm)))
      ->show(window());
  return false;
}

bool MoreWorkInforationViewController::textFieldShouldReturn(ui::TextField& f) {
  f.resignFirstResponder();
  return true;
}

void MoreWorkInforationViewController::sureBtnClick() {
  if (pending_) return;
  if (ui::TextField* editing = ui::TextField::editingField()) editing->resignFirstResponder();
  std::array<std::string, RowCount> values;
  for (int row = 0; row < RowCount; ++row)
    values[static_cast<std::size_t>(row)] = fields_[static_cast<std::size_t>(row)]->text().toStdString();
  const QString office = fields_[OfficePhone]->text();
  const QString mobile = fields_[MobilePhone]->text();
  if ((!mobile.isEmpty() && !jugdeNumberWithString(mobile)) || (!office.isEmpty() && !jugdeNumberWithString(office))) {
    (new ui::AlertView(localized(texts::kDigitsPrompt), localized(texts::kPhoneDigitsOnly), nullptr,
                       localized(texts::kDigitsCancel)))
        ->show(window());
    return;
  }
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  std::weak_ptr<data::QZUser> own = me;
  const core::RequestCHI request(infosFor(values), me->userAccount.value_or(""));
  pending_ = true;
  bottomButton_->setEnabled(false);
  sendProfileRequest<MoreWorkInforationViewController>(
      request.kvxCmd, this,
      [own, values] {
        auto user = own.lock();
        if (!user) return;
        // The department is the server's; what was sent replaces the rest.
        for (int row = Position; row < RowCount; ++row) *ownValue(*user, row) = values[static_cast<std::size_t>(row)];
      },
      [](MoreWorkInforationViewController& self, bool ok, std::int64_t) { self.requestEnded(ok); });
  ui::ProgressNotice::show(localized(texts::kIsBeingModified), false, this);
}

void MoreWorkInforationViewController::requestEnded(bool succeeded) {
  pending_ = false;
  bottomButton_->setEnabled(true);
  if (!isTopScreen()) return;
  if (!succeeded) {
    ui::ProgressNotice::showError(localized(texts::kModificationFailed), 1.0, this);
    return;
  }
  ui::ProgressNotice::showSuccess(localized(texts::kModifiedSuccessfully), 1.0, this);
  ui::after(this, 1.0, [this] { reloadValues(); });
}

bool MoreWorkInforationViewController::isTopScreen() const {
  ui::NavigationController* navigation = navigationController();
  return navigation && navigation->topViewController() == this;
}

}  // namespace screens
