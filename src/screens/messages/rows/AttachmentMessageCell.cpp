/*
 * Lays out a file or folder row. The setters store the name, size, folder flag and group flag and
 * ask for a new layout. layoutSubviews then gets every frame from
 * rowgeometry::attachmentRowFrames, places the shared base parts, and fills and places the file
 * parts and the spinner. The loading flag only starts or stops the spinner, so it asks for no new
 * layout.
 */
#include "screens/messages/rows/AttachmentMessageCell.h"

#include "screens/messages/rows/MessageRowTexts.h"
#include "ui/Switch.h"

namespace screens {

AttachmentMessageCell::AttachmentMessageCell(const QString& reuseIdentifier, QWidget* parent)
    : MessageCell(reuseIdentifier, parent) {
  parts_ = FileParts::make(contentView());
  activityView_ = makeRowSpinner(contentView());
}

void AttachmentMessageCell::setFilename(const QString& name) {
  filename_ = name;
  setNeedsLayout();
}

void AttachmentMessageCell::setFilesize(const QString& size) {
  filesize_ = size;
  setNeedsLayout();
}

void AttachmentMessageCell::setIsFolder(bool folder) {
  isFolder_ = folder;
  setNeedsLayout();
}

void AttachmentMessageCell::setIsLoading(bool loading) {
  isLoading_ = loading;
  setSpinnerRunning(activityView_, loading);
}

void AttachmentMessageCell::setIsGroupMessage(bool group) {
  isGroupMessage_ = group;
  setNeedsLayout();
}

QString AttachmentMessageCell::iconName() const { return rowtexts::fileIconName(filename_, isFolder_); }

void AttachmentMessageCell::layoutSubviews() {
  MessageCell::layoutSubviews();
  const auto f = rowgeometry::attachmentRowFrames(!isLeftDirection(), isGroupMessage_, hasNameText(), rowWidth(),
                                                  rowHeight());
  placeBase(f);
  // The icon and texts are set again on each layout, so a reused row shows its current file and
  // not a former one.
  parts_.show(iconName(), filename_, filesize_);
  parts_.place(f);
  activityView_->setFrame(toRect(f.spinner));
}

}  // namespace screens
