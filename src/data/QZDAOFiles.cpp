// The store's announcements, downloaded files and document folders.
#include "data/QZDAO.h"
#include "data/StoreRows.h"

namespace data {

namespace {

// OR REPLACE lets a batch re-store announcements already present: a row that conflicts on a unique
// key is replaced instead of failing the statement.
const std::string kAddAnnouncement =
    "INSERT Or REPLACE INTO Announcement (AnnID,Subject,CreateAccount,CreateName,Content,Attachments,CreateDate,"
    "isRead,AnnType) VALUES (?,?,?,?,?,?,?,?,?)";
const std::string kUpdateAnnouncement =
    "UPDATE Announcement SET Content = ?,CreateName = ?,Attachments = ?,isRead = ? WHERE AnnID = ?";
// Plain INSERT with no conflict clause; addDownloadedDocument clears matching rows before using
// it.
const std::string kAddAttachment =
    "INSERT INTO Attachment (AttID,AttName,AttSize,isDocFile,AttCreater,AttCreateDate,AttModifyDate) VALUES "
    "(?,?,?,?,?,?,?)";
const std::string kAddDocumentFolder =
    "INSERT OR REPLACE INTO DocumentFolder (ObjID,Type,Style,Name,Ace,DispName,RootSize,UserdSize) VALUES "
    "(?,?,?,?,?,?,?,?)";

}  // namespace

namespace {
// Runs the insert once per announcement and stops at the first failed statement, returning false;
// rows run before that are left for the enclosing write() to keep or undo.
bool insertAnnouncements(SqliteDatabase& db, const RecordList<Announcement>& announcements) {
  for (const auto& announcement : announcements) {
    // Null entries in the list are skipped, not treated as failures.
    if (!announcement) continue;
    const Announcement& a = *announcement;
    if (!db.run(kAddAnnouncement, {sqlText(a.annID), sqlText(a.subject), sqlText(a.createAccount),
                                   sqlText(a.createName), sqlText(a.content), sqlText(a.attachInfo),
                                   StoreRows::dateValue(a.createDate), sqlInt(a.isRead ? 1 : 0),
                                   sqlInt(static_cast<std::int64_t>(a.annType))})) {
      return false;
    }
  }
  return true;
}
}  // namespace

bool QZDAO::addAnnouncement(const RecordList<Announcement>& announcements) {
  return write([&](SqliteDatabase& db) { return insertAnnouncements(db, announcements); });
}

// Reports whether any row has this AnnID; the callback fires once per matching row, so the query's
// own result is not checked and a failed query reads as absent.
bool QZDAO::hasAnnouncement(const std::string& annID) {
  bool found = false;
  read([&](SqliteDatabase& db) {
    db.query("SELECT 1 FROM Announcement WHERE AnnID = ?", {annID}, [&](const SqlRow&) { found = true; });
  });
  return found;
}

bool QZDAO::replaceAllAnnouncement(const RecordList<Announcement>& announcements) {
  return write([&](SqliteDatabase& db) {
    // Delete and reinsert run inside one write() call; && means a failed delete skips the inserts
    // and returns false.
    return db.run("delete from Announcement") && insertAnnouncements(db, announcements);
  });
}

RecordList<Announcement> QZDAO::loadAllAnnouncement() {
  // No ORDER BY, so the list comes back in whatever order SQLite yields.
  return readList<Announcement>("SELECT * FROM Announcement", {}, &StoreRows::rsToAnnouncement);
}

bool QZDAO::updateAnnouncementWithAnnIDAndContentAndCreateNameAndAttsAndisRead(const OptionalText& annID,
                                                                               const OptionalText& content,
                                                                               const OptionalText& createName,
                                                                               const OptionalText& attachInfo,
                                                                               bool isRead) {
  return write([&](SqliteDatabase& db) {
    // Parameter order follows kUpdateAnnouncement's placeholders, with the ID last for the WHERE
    // clause.
    return db.run(kUpdateAnnouncement, {sqlText(content), sqlText(createName), sqlText(attachInfo),
                                        sqlInt(isRead ? 1 : 0), sqlText(annID)});
  });
}

bool QZDAO::updateAnnouncementReaded(const OptionalText& annID) {
  // Sets only isRead, to the text "1", on the row whose AnnID matches; the other columns stay as
  // they are.
  return _updateTable("Announcement", "AnnID", sqlText(annID), "isRead", std::string("1"));
}

bool QZDAO::clearAllAnnouncement() {
  return write([](SqliteDatabase& db) { return db.run("delete from Announcement"); });
}

bool QZDAO::addAttachmentWith(const Attachment& a) {
  return write([&](SqliteDatabase& db) {
    // isDocFile is taken from the attachment here, whereas addDownloadedDocument always stores 1.
    return db.run(kAddAttachment, {sqlText(a.attachmentGuid), sqlText(a.attachmentName), sqlText(a.attachmentSize),
                                   sqlInt(a.isDocFile ? 1 : 0), sqlText(a.attachmentCreater),
                                   StoreRows::dateValue(a.attachmentCreateDate),
                                   StoreRows::dateValue(a.attachmentModifyDate)});
  });
}

bool QZDAO::addDownloadedDocument(const Attachment& a) {
  return write([&](SqliteDatabase& db) {
    // Removing both the same ID and any document file with the same name first keeps one document
    // row per name. For example, downloading "a.pdf" again under a new ID replaces the old entry
    // rather than adding a second one.
    return db.run("DELETE FROM Attachment WHERE AttID = ? OR (isDocFile = 1 AND AttName = ?)",
                  {sqlText(a.attachmentGuid), sqlText(a.attachmentName)}) &&
           db.run(kAddAttachment, {sqlText(a.attachmentGuid), sqlText(a.attachmentName), sqlText(a.attachmentSize),
                                   sqlInt(1), sqlText(a.attachmentCreater),
                                   StoreRows::dateValue(a.attachmentCreateDate),
                                   StoreRows::dateValue(a.attachmentModifyDate)});
  });
}

RecordList<Attachment> QZDAO::getAllDownLoadFile() {
  return readList<Attachment>("SELECT * FROM Attachment", {}, &StoreRows::rsToAttachment);
}

std::shared_ptr<Attachment> QZDAO::getAttachmentWithID(const OptionalText& fileID) {
  // Only the first row with this AttID is mapped.
  return readFirst<Attachment>("SELECT * FROM Attachment where AttID = ?", {sqlText(fileID)},
                               &StoreRows::rsToAttachment);
}

bool QZDAO::addDocumentFolder(const RecordList<DocumentFolder>& folders) {
  return write([&](SqliteDatabase& db) {
    for (const auto& folder : folders) {
      // Null folders are skipped; the first failed insert returns false and ends the loop.
      if (!folder) continue;
      const DocumentFolder& f = *folder;
      if (!db.run(kAddDocumentFolder, {sqlText(f.ObjID), sqlText(f.type), sqlText(f.style), sqlText(f.name),
                                       sqlText(f.Ace), sqlText(f.DispName), sqlText(f.rootSize),
                                       sqlText(f.usedSize)})) {
        return false;
      }
    }
    return true;
  });
}

}  // namespace data
