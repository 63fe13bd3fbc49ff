#pragma once
#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <optional>
#include <vector>

#include "screens/files/WholeTextBlocks.h"

class QMimeData;
class QScrollBar;
class QPlainTextDocumentLayout;

namespace screens {

// A read-only view of a long text shown whole, which the person scrolls,
// selects in (with the mouse or the keyboard) and copies from while it
// fills. The text goes in cut into its blocks (wholeTextBlocks), a turn of
// the main loop at a time: one block while the end of what is in shows,
// else a piece of at most kPieceCharacters; then its last blocks are laid
// out, one a turn, for the scroll range. Qt lays out only the blocks that
// show, and none costs more than a block's bound; a piece put in below what
// shows draws nothing; the glyphs of the blocks laid out last are kept, so
// drawing them again shapes nothing. Copy, and a
// drag, take the text itself between the places selected: its own line
// ends, and no break where a long line was cut for the view; a selection
// reaching the end while the text still fills takes the text to its end.
//
// The scroll bar a person sees stands for places in the text (its figure is
// an offset into it), so a height of its thumb always shows the line
// holding one place, whatever has been laid out. The view's own bar counts
// the lines of a block not laid out yet as one, so its figures move as
// blocks are laid out: it is hidden and only scrolls.
class WholeTextView : public QPlainTextEdit {
  Q_OBJECT
 public:
  // Characters put into the view in one turn of the main loop.
  static constexpr int kPieceCharacters = 256 * 1024;
  // The blocks laid out last whose shaped glyphs are kept for drawing them
  // again (at most some 20 MB).
  static constexpr std::size_t kKeptGlyphBlocks = 32;

  explicit WholeTextView(QWidget* parent = nullptr);
  ~WholeTextView() override;

  // Shows `text`, whose blocks are `blocks`, in place of what showed.
  void showText(QString text, std::vector<WholeTextBlock> blocks);
  // The whole text is in the view, its scroll range sized for it.
  bool isLoaded() const { return loaded_; }
  // The text between two places of the view's document, as Copy takes it.
  QString textBetween(int from, int to) const;
  // The scroll bar the person drags.
  QScrollBar* thumbBar() const { return thumbBar_; }

 signals:
  void loaded();

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // One step a turn: a piece, else a last block laid out, else done.
  void appendNextPiece();
  void putNextPiece();
  // The document's end is in the view (while it fills, the empty block after its pieces).
  bool endIsInView() const;
  // Where in the text a place of the view's document falls.
  qsizetype textOffsetAt(int position) const;
  // The thumb moved: the line holding that place of the text comes to the
  // top (once it is in the view, while the text fills).
  void scrollToTextOffset(qsizetype offset);
  // The place of the text at the start of the top line shown.
  qsizetype topTextOffset() const;
  // The thumb shows where the view is (unless the person holds it).
  void thumbFollowsView();
  // Its range, steps, place and whether it shows, for the text and the view's size.
  void placeThumbBar();

  QPlainTextDocumentLayout* layout_ = nullptr;  // the document's, keeping glyphs
  QString text_;
  std::vector<WholeTextBlock> blocks_;
  std::size_t nextBlock_ = 0;  // the first block not yet in the view
  QString piece_;  // the piece put in last, its room kept for the next
  // Once all is in: the next block to lay out from the end up, and the
  // height of those laid out so.
  QTextBlock closing_;
  qreal closingHeight_ = 0;
  bool loaded_ = false;
  quint64 nextPiece_ = 0;  // the delayed call that puts the next piece in
  QScrollBar* thumbBar_ = nullptr;
  bool thumbShown_ = false;  // once shown for a text, until the next
  bool scrollingToThumb_ = false;
  // A place the thumb was moved to that is not in the view yet.
  std::optional<qsizetype> thumbWaitsFor_;
};

}  // namespace screens
