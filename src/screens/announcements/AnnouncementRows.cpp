/*
 * Turns stored announcements into what the announcement screens show: the filtered and sorted
 * list, the shown subject, the detail rows and their heights, what a file tap may fetch, and the
 * date texts. The functions keep no state. Heights of text rows are measured at kTextMeasureWidth.
 */
#include "screens/announcements/AnnouncementRows.h"

#include <algorithm>

#include "core/UserTexts.h"
#include "data/AnnouncementAttachInfo.h"
#include "platform/LocalizedStrings.h"
#include "platform/Dates.h"
#include "ui/Fonts.h"
#include "ui/RectSize.h"

namespace screens::announcements {

namespace {

constexpr int kTextMeasureWidth = 260;

// An absent date gives an empty string rather than a formatted one.
QString dateText(const data::OptionalDate& date, const char* pattern) {
  return date ? QString::fromStdString(platform::formatLocal(*date, pattern)) : QString();
}

}  // namespace

QString shownSubject(const data::Announcement& announcement) {
  const std::string subject = announcement.subject.value_or("");
  // Only a console announcement whose subject equals the known text constant goes through the
  // string table; an absent subject reads as empty.
  if (announcement.annType == data::AnnTypeConsole && subject == core::texts::kConsoleAnnouncementSubject)
    return QString::fromStdString(platform::localized(subject));
  return QString::fromStdString(subject);
}

std::vector<AnnouncementRef> listedAnnouncements(std::vector<AnnouncementRef> stored) {
  // Null entries are removed too, so the comparator below may dereference both sides.
  std::erase_if(stored, [](const AnnouncementRef& a) { return !a || !a->subject; });
  // Stable, so announcements the comparator ranks equal keep their stored order.
  std::stable_sort(stored.begin(), stored.end(),
                   [](const AnnouncementRef& a, const AnnouncementRef& b) { return data::Announcement::newestFirst(*a, *b); });
  return stored;
}

std::vector<DetailRow> detailRows(const data::Announcement* announcement) {
  std::vector<DetailRow> rows;
  if (!announcement) return rows;
  rows.push_back({DetailRow::Kind::Header, {}, nullptr});
  if (announcement->content) rows.push_back({DetailRow::Kind::Text, QString::fromStdString(*announcement->content), nullptr});
  std::vector<AttachmentRef> attachments;
  if (announcement->annType == data::AnnTypeConsole) {
    if (announcement->attachInfo) attachments = data::attachmentsOfAttachInfo(*announcement->attachInfo);
  } else {
    attachments = announcement->attachments;
  }
  // Null attachments are skipped; moving from the local copy leaves the announcement's own list
  // untouched.
  for (auto& a : attachments)
    if (a) rows.push_back({DetailRow::Kind::Attachment, {}, std::move(a)});
  return rows;
}

AttachmentOpening attachmentOpening(const data::Announcement& announcement, const data::Attachment& attachment) {
  AttachmentOpening opening;
  if (announcement.annType != data::AnnTypeBoard) return opening;
  opening.canFetch = true;
  opening.attID = attachment.attachmentGuid.value_or("");
  // Example: ID "a1" and name "doc.pdf" give "a1_doc.pdf"; a missing name gives "a1_".
  opening.storedName = opening.attID + "_" + attachment.attachmentName.value_or("");
  opening.size = attachment.attachmentSize.value_or("");
  return opening;
}

double detailRowHeight(const DetailRow& row) {
  switch (row.kind) {
    case DetailRow::Kind::Header: return 30;
    // Example: text measuring 40 points high gives a 120-point row.
    case DetailRow::Kind::Text: return ui::sizeForAttrString(row.text, kTextMeasureWidth, ui::systemFont(16)).height() + 80;
    case DetailRow::Kind::Attachment: return 44;
  }
  return 44;
}

QString listDateText(const data::OptionalDate& date) { return dateText(date, "yyyy-MM-dd "); }
QString headerDateText(const data::OptionalDate& date) { return dateText(date, "yyyy-MM-dd HH:mm:ss"); }

}  // namespace screens::announcements
