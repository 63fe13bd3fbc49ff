#pragma once
#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <vector>

#include "screens/files/WholeTextBlocks.h"

class QMimeData;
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

 signals:
  void loaded();

 protected:
  QMimeData* createMimeDataFromSelection() const override;

 private:
  // One step a turn: a piece, else a last block laid out, else done.
  void appendNextPiece();
  void putNextPiece();
  // The document's end is in the view (while it fills, the empty block after its pieces).
  bool endIsInView() const;
  // Where in the text a place of the view's document falls.
  qsizetype textOffsetAt(int position) const;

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
};

}  // namespace screens
