#pragma once
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "data/Announcement.h"

namespace screens::announcements {

using AnnouncementRef = std::shared_ptr<data::Announcement>;
using AttachmentRef = std::shared_ptr<data::Attachment>;

// The announcement list: the stored announcements that have a subject (an
// empty subject counts, an absent one does not), newest first.
std::vector<AnnouncementRef> listedAnnouncements(std::vector<AnnouncementRef> stored);

// The subject a person reads: the one the program gives console
// announcements through the string table, any other as its sender wrote it.
QString shownSubject(const data::Announcement& announcement);

// One row of the announcement screen.
struct DetailRow {
  enum class Kind { Header, Text, Attachment };
  Kind kind = Kind::Header;
  QString text;              // the announcement's text (Text rows)
  AttachmentRef attachment;  // Attachment rows
};
// The header row when there is an announcement, its text when it has one
// (an empty text too), then its attachments: a console announcement's read
// from its attachment list, a board announcement's as the server sent them.
std::vector<DetailRow> detailRows(const data::Announcement* announcement);

// What tapping an attachment row does: only a board announcement's files
// can be fetched (by their file-server ID and the stored name "ID_name").
struct AttachmentOpening {
  bool canFetch = false;
  std::string attID;
  std::string storedName;
  std::string size;
};
AttachmentOpening attachmentOpening(const data::Announcement& announcement, const data::Attachment& attachment);

// Row heights of the announcement screen: the header 30, the text its
// measured height at width 260 in the 16-point font plus 80, a file 44.
double detailRowHeight(const DetailRow& row);

// "yyyy-MM-dd " (list rows) and "yyyy-MM-dd HH:mm:ss" (the header row) in
// the local zone; empty without a date.
QString listDateText(const data::OptionalDate& date);
QString headerDateText(const data::OptionalDate& date);

}  // namespace screens::announcements
