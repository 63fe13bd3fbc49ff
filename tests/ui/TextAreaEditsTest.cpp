// The multi-line text view's edits as its delegate hears them: each key,
// paste or deletion is put as the range it replaces and its replacement
// (UTF-16 units, as the text reads), however long the text; a refused edit
// puts back only its own range, and the edits after it are reported right.
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <functional>

#include "UiTestSupport.h"
#include "ui/TextArea.h"

namespace {

// One edit in UTF-16 units: the start and length of the replaced range and its replacement. The
// defaulted == lets gtest compare expected edits with recorded ones.
struct Edit {
  int location = 0;
  int length = 0;
  QString replacement;
  bool operator==(const Edit&) const = default;
};

// gtest finds this overload by argument-dependent lookup and uses it to print an Edit in failure
// messages.
void PrintTo(const Edit& e, std::ostream* os) {
  *os << "(" << e.location << ", " << e.length << ", \"" << e.replacement.toStdString() << "\")";
}

// asked records every edit the area proposes, including refused ones. changes counts only the
// edits that were carried out, so a refusal shows up in asked but never in changes.
struct RecordingDelegate : ui::TextAreaDelegate {
  std::vector<Edit> asked;
  int changes = 0;
  // Refuses every edit whose replacement holds "!".
  bool shouldChangeTextInRange(ui::TextArea&, int location, int length, const QString& replacement) override {
    asked.push_back({location, length, replacement});
    return !replacement.contains('!');
  }
  void textAreaDidChange(ui::TextArea&) override { ++changes; }
};

class TextAreaEdits : public uitest::UiTest {
 public:  // the cases' actions drive it
  void SetUp() override {
    UiTest::SetUp();
    // The area is a child of the test window. It is shown and the events flushed before any case
    // types into it.
    area = new ui::TextArea(QRect(10, 10, 200, 100), window.get());
    area->setDelegate(&delegate);
    area->show();
    flush();
  }
  QPlainTextEdit* editor() { return area->editor(); }
  // The first setPosition places the anchor and the second extends the selection to position with
  // the anchor kept. caret(2, 0) therefore selects 0–2 with the caret at 2, and an anchor of −1
  // gives a plain caret.
  void caret(int position, int anchor = -1) {
    QTextCursor cursor = editor()->textCursor();
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    editor()->setTextCursor(cursor);
  }
  // Only a KeyPress is sent, with text as the characters the key inserts. For Backspace and Delete
  // the text is empty.
  void key(int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(editor(), &press);
  }

  RecordingDelegate delegate;
  ui::TextArea* area = nullptr;
};

TEST_F(TextAreaEdits, EachEditIsPutAsItsRangeAndReplacement) {
  struct Case {
    const char* what;
    QString before;
    std::function<void(TextAreaEdits&)> act;
    Edit asked;
    QString after;
  } cases[] = {
      {"a letter at the end", "abc", [](TextAreaEdits& t) { t.caret(3), t.key(Qt::Key_D, "d"); }, {3, 0, "d"}, "abcd"},
      {"a letter inside", "abc", [](TextAreaEdits& t) { t.caret(1), t.key(Qt::Key_X, "X"); }, {1, 0, "X"}, "aXbc"},
      {"Backspace", "abc", [](TextAreaEdits& t) { t.caret(3), t.key(Qt::Key_Backspace); }, {2, 1, ""}, "ab"},
      {"Delete joins two lines", "a\nb", [](TextAreaEdits& t) { t.caret(1), t.key(Qt::Key_Delete); }, {1, 1, ""},
       "ab"},
      {"a letter over a selection", "abc", [](TextAreaEdits& t) { t.caret(2, 0), t.key(Qt::Key_Z, "Z"); },
       {0, 2, "Z"}, "Zc"},
      {"a paste of lines", "abc", [](TextAreaEdits& t) { t.caret(3), t.editor()->insertPlainText("1\n2\n"); },
       {3, 0, "1\n2\n"}, "abc1\n2\n"},
      {"a paste over the same letters", "abcd",
       [](TextAreaEdits& t) { t.caret(3, 1), t.editor()->insertPlainText("bX"); }, {2, 1, "X"}, "abXd"},
      {"a no-break space reads as a space", "ab", [](TextAreaEdits& t) { t.caret(2), t.key(Qt::Key_nobreakspace, QString(QChar::Nbsp)); },
       {2, 0, " "}, "ab "},
      {"a letter after 100,000", QString("word ").repeated(20000),
       [](TextAreaEdits& t) { t.caret(100000), t.key(Qt::Key_B, "b"); }, {100000, 0, "b"},
       QString("word ").repeated(20000) + "b"},
      {"an emoji", "ok", [](TextAreaEdits& t) { t.caret(2), t.editor()->insertPlainText("\U0001F600"); },
       {2, 0, "\U0001F600"}, "ok\U0001F600"},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE adds the case's name to every failure inside this iteration.
    SCOPED_TRACE(c.what);
    area->setText(c.before);
    delegate.asked.clear();
    delegate.changes = 0;
    c.act(*this);
    ASSERT_EQ(delegate.asked.size(), 1u);
    EXPECT_EQ(delegate.asked[0], c.asked);
    EXPECT_EQ(area->text(), c.after);
    EXPECT_EQ(delegate.changes, 1);
    EXPECT_EQ(area->isEmpty(), c.after.isEmpty());
  }
}

TEST_F(TextAreaEdits, ARefusedEditPutsBackOnlyItsRangeAndTheNextOnesReadRight) {
  // The text is 17 units long: "first line" is 10, the newline 1, "second" 6.
  area->setText("first line\nsecond");
  caret(5);
  // The insertion holds "!", so it is refused. The text, the caret at 5 and the change count all
  // stay as they were.
  editor()->insertPlainText("x!y");
  EXPECT_EQ(area->text(), "first line\nsecond");
  EXPECT_EQ(editor()->textCursor().position(), 5);
  EXPECT_EQ(delegate.changes, 0);
  key(Qt::Key_Backspace);
  // Backspace at 5 removes the "t" at 4. Its range is reported against the text as it stands,
  // unaffected by the refused insertion before it.
  EXPECT_EQ(delegate.asked.back(), (Edit{4, 1, ""}));
  EXPECT_EQ(area->text(), "firs line\nsecond");
  caret(static_cast<int>(area->text().size()));
  // The caret is at the end, 16, after the deletion. "!" is refused there, and "." is then
  // reported at 16.
  key(Qt::Key_Exclam, "!");
  EXPECT_EQ(area->text(), "firs line\nsecond");
  key(Qt::Key_Period, ".");
  EXPECT_EQ(delegate.asked.back(), (Edit{16, 0, "."}));
  EXPECT_EQ(area->text(), "firs line\nsecond.");
  // Undone, the edit is asked about again as the edit it undoes.
  editor()->undo();
  EXPECT_EQ(delegate.asked.back(), (Edit{16, 1, ""}));
  EXPECT_EQ(area->text(), "firs line\nsecond");
}

}  // namespace
