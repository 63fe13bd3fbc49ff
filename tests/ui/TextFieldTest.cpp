/*
 * Exercises ui::TextField with two fields in the test window that share one EditRecorder delegate.
 * The key, type and paste helpers send events straight to a field's QLineEdit. The fixture records
 * every textChanged value in changes. It also appends the shared keyboard's willShow and willHide
 * notices to the recorder's log, so their order among the begin, return and end callbacks can be
 * checked. The tests cover edit ranges in UTF-16 units, refusals by length, text set by the
 * program, return-key navigation, focus-driven editing, clear-button modes and accessibility
 * labels.
 */
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

namespace {

using uitest::UiTest;

// Keys as the person presses them, delivered to the focused line edit.
void key(ui::TextField& field, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  // Both a press and a release are sent to the line edit itself, so delivery does not depend on
  // which widget has the focus.
  QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
  QCoreApplication::sendEvent(field.lineEdit(), &press);
  QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
  QCoreApplication::sendEvent(field.lineEdit(), &release);
}
void type(ui::TextField& field, const QString& text) {
  // Each character goes as its own Key_unknown event carrying that character as text, so the
  // delegate is asked once per character.
  for (QChar c : text) key(field, Qt::Key_unknown, Qt::NoModifier, QString(c));
}
void paste(ui::TextField& field, const QString& text) {
  // This replaces the contents of the system clipboard before Ctrl+V.
  QApplication::clipboard()->setText(text);
  key(field, Qt::Key_V, Qt::ControlModifier);
}

// A delegate that records what it is asked and told, and refuses edits that
// would leave more than `limit` units (deletions always pass).
struct EditRecorder : ui::TextFieldDelegate {
  struct Asked {
    int location;
    int length;
    QString replacement;
    bool operator==(const Asked&) const = default;
    friend void PrintTo(const Asked& a, std::ostream* os) {
      *os << "{" << a.location << ", " << a.length << ", \"" << a.replacement.toStdString() << "\"}";
    }
  };
  std::vector<Asked> asked;
  std::vector<std::string> log;
  int limit = 1000;
  bool refuseDeletions = false;
  std::function<void(ui::TextField&)> onReturn;

  // The check is on the length after the edit: current − length + replacement. With a limit of 17
  // and a 17-unit text, "r" gives 17 − 0 + 1 = 18 and is refused. A 10-unit paste onto 10 units
  // gives 20 and is refused, while 7 units give 17 and pass. Empty replacements skip the limit and
  // depend only on refuseDeletions.
  bool shouldChangeCharactersInRange(ui::TextField& f, int location, int length, const QString& r) override {
    asked.push_back({location, length, r});
    if (r.isEmpty()) return !refuseDeletions;
    return f.text().size() - length + r.size() <= limit;
  }
  // Log entries are the field's object name joined to the event, such as "first.begin".
  void textFieldDidBeginEditing(ui::TextField& f) override { log.push_back(f.objectName().toStdString() + ".begin"); }
  void textFieldDidEndEditing(ui::TextField& f) override { log.push_back(f.objectName().toStdString() + ".end"); }
  bool textFieldShouldReturn(ui::TextField& f) override {
    log.push_back(f.objectName().toStdString() + ".return");
    // onReturn runs before the field gets true back, so a test can move the focus from inside the
    // return.
    if (onReturn) onReturn(f);
    return true;
  }
};

class TextFieldTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Qt gives keyboard focus only to widgets in the active window, so the window is activated and
    // events flushed before the fields are used.
    QApplication::setActiveWindow(window.get());
    flush();
    for (auto* f : {&first, &second}) {
      f->setParent(window.get());
      f->setDelegate(&recorder);
      f->show();
      QObject::connect(f, &ui::TextField::textChanged, [this](const QString& t) { changes.push_back(t); });
    }
    first.setObjectName("first");
    first.setFrame(QRect(10, 100, 300, 40));
    second.setObjectName("second");
    second.setFrame(QRect(10, 150, 300, 40));
    // The window is the connection's context object, so these lambdas stop being called once the
    // window is destroyed.
    QObject::connect(ui::Keyboard::shared(), &ui::Keyboard::willShow, window.get(),
                     [this] { recorder.log.push_back("keyboard.show"); });
    QObject::connect(ui::Keyboard::shared(), &ui::Keyboard::willHide, window.get(),
                     [this] { recorder.log.push_back("keyboard.hide"); });
  }
  // The fields are fixture members, but Qt deletes a widget's children with it. The fields are
  // therefore detached from their delegate and their parent before the base teardown runs.
  void TearDown() override {
    first.setDelegate(nullptr);
    second.setDelegate(nullptr);
    first.setParent(nullptr);
    second.setParent(nullptr);
    UiTest::TearDown();
  }

  EditRecorder recorder;
  ui::TextField first;
  ui::TextField second;
  std::vector<QString> changes;
};

TEST_F(TextFieldTest, AnEditPastTheLimitIsRefusedWholeAndLeavesNoTrace) {
  recorder.limit = 17;
  ASSERT_TRUE(first.becomeFirstResponder());
  type(first, "abcdefghijklmnopq");
  ASSERT_EQ(first.text(), "abcdefghijklmnopq");
  changes.clear();
  // 17 units are already present, so one more passes the limit. The text, the caret at 17 and
  // changes all stay untouched.
  type(first, "r");  // the 18th unit
  EXPECT_EQ(first.text(), "abcdefghijklmnopq");
  EXPECT_TRUE(changes.empty()) << "a refused edit is never seen";
  EXPECT_EQ(first.lineEdit()->cursorPosition(), 17);

  key(first, Qt::Key_Backspace);  // deleting always works
  EXPECT_EQ(first.text(), "abcdefghijklmnop");
  // Backspace at 17 removes unit 16.
  EXPECT_EQ(recorder.asked.back(), (EditRecorder::Asked{16, 1, ""}));

  first.setText("0123456789");
  paste(first, "ABCDEFGHIJ");  // 20 units: refused whole, not cut
  EXPECT_EQ(first.text(), "0123456789");
  EXPECT_EQ(recorder.asked.back(), (EditRecorder::Asked{10, 0, "ABCDEFGHIJ"}));
  paste(first, "ABCDEFG");  // 17 units: taken
  EXPECT_EQ(first.text(), "0123456789ABCDEFG");
  EXPECT_EQ(changes.back(), "0123456789ABCDEFG");
}

TEST_F(TextFieldTest, TheDelegateIsToldWhereAnEditFallsInUtf16Units) {
  ASSERT_TRUE(first.becomeFirstResponder());
  struct Case {
    const char* name;
    QString before;
    int cursor;
    std::function<void()> act;
    EditRecorder::Asked expected;
  };
  // U+1F600 takes a surrogate pair, so it counts as two units in every location and length.
  const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
  const std::vector<Case> cases = {
      {"typed at the end", "aa", 2, [&] { type(first, "a"); }, {2, 0, "a"}},
      {"typed at the front", "aa", 0, [&] { type(first, "a"); }, {0, 0, "a"}},
      {"backspace in the middle", "abc", 2, [&] { key(first, Qt::Key_Backspace); }, {1, 1, ""}},
      {"delete at the front", "abc", 0, [&] { key(first, Qt::Key_Delete); }, {0, 1, ""}},
      {"typed over everything",
       "abc",
       0,
       [&] {
         first.lineEdit()->selectAll();
         type(first, "x");
       },
       {0, 3, "x"}},
      {"a character outside the basic plane",
       "ab",
       1,
       [&] { key(first, Qt::Key_unknown, Qt::NoModifier, grin); },
       {1, 0, grin}},
      {"after a character outside the basic plane", grin + "b", 3, [&] { type(first, "c"); }, {3, 0, "c"}},
  };
  for (const Case& c : cases) {
    first.setText(c.before);
    first.lineEdit()->setCursorPosition(c.cursor);
    recorder.asked.clear();
    c.act();
    ASSERT_EQ(recorder.asked.size(), 1u) << c.name;
    EXPECT_EQ(recorder.asked[0], c.expected) << c.name;
  }
}

TEST_F(TextFieldTest, TheProgramsTextIsNotAskedAboutAndARefusedUndoIsTakenBack) {
  recorder.limit = 3;
  // setText calls the delegate nowhere, even past the limit, yet still emits textChanged once.
  first.setText("a much longer text than the limit");
  EXPECT_TRUE(recorder.asked.empty());
  EXPECT_EQ(changes, std::vector<QString>{"a much longer text than the limit"});

  ASSERT_TRUE(first.becomeFirstResponder());
  first.setText("");
  type(first, "abc");
  ASSERT_EQ(first.text(), "abc");
  recorder.refuseDeletions = true;
  changes.clear();
  // Undoing the typing is a deletion, and refuseDeletions now vetoes it, so the text stays "abc"
  // and no change is emitted.
  key(first, Qt::Key_Z, Qt::ControlModifier);  // undoing the typing deletes it
  EXPECT_EQ(first.text(), "abc");
  EXPECT_TRUE(changes.empty());
  // "d" would make 4 units, past the limit of 3.
  type(first, "d");  // the veto still holds afterwards
  EXPECT_EQ(first.text(), "abc");
  recorder.refuseDeletions = false;
  key(first, Qt::Key_Backspace);
  EXPECT_EQ(first.text(), "ab");
}

TEST_F(TextFieldTest, ReturnMovesToTheNextFieldWithTheKeyboardStayingUp) {
  first.setReturnKeyType(ui::ReturnKeyType::Next);
  second.setReturnKeyType(ui::ReturnKeyType::Done);
  // Each return key type reaches the line edit as Qt's enter-key hint for input methods.
  EXPECT_EQ(first.lineEdit()->inputMethodQuery(Qt::ImEnterKeyType).toInt(), Qt::EnterKeyNext);
  EXPECT_EQ(second.lineEdit()->inputMethodQuery(Qt::ImEnterKeyType).toInt(), Qt::EnterKeyDone);
  // Return in first hands the responder role to second, and Return in second gives it up.
  recorder.onReturn = [&](ui::TextField& f) {
    if (&f == &first)
      second.becomeFirstResponder();
    else
      f.resignFirstResponder();
  };

  ASSERT_TRUE(first.becomeFirstResponder());
  EXPECT_TRUE(ui::Keyboard::shared()->isShown());
  EXPECT_EQ(ui::TextField::editingField(), &first);
  key(first, Qt::Key_Return);
  EXPECT_EQ(ui::TextField::editingField(), &second);
  EXPECT_TRUE(second.lineEdit()->hasFocus());
  key(second, Qt::Key_Return);
  EXPECT_EQ(ui::TextField::editingField(), nullptr);
  EXPECT_FALSE(ui::Keyboard::shared()->isShown());
  // The keyboard shows once, when first begins. It stays up through the move from first to second
  // and hides only after second ends.
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"first.begin", "keyboard.show", "first.return", "first.end",
                                                    "second.begin", "second.return", "second.end", "keyboard.hide"}));
}

TEST_F(TextFieldTest, AClickIntoAFieldBeginsEditingAndTheFocusLeavingEndsIt) {
  // The tap gives first the focus. The flush delivers the focus change before isEditing is read.
  uitest::tap(first.lineEdit());
  flush();
  ASSERT_TRUE(first.isEditing()) << "the click gave the field the focus";
  uitest::tap(second.lineEdit());
  flush();
  EXPECT_FALSE(first.isEditing());
  EXPECT_TRUE(second.isEditing());
  // Taking the focus away ends editing without any return key, and the keyboard then hides.
  window->setFocus();  // the background takes the focus
  EXPECT_FALSE(second.isEditing());
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"first.begin", "keyboard.show", "first.end", "second.begin",
                                                    "second.end", "keyboard.hide"}));
}

TEST_F(TextFieldTest, TheClearButtonShowsByItsMode) {
  // WhileEditing shows the button only while the field is editing, and UnlessEditing only while it
  // is not.
  first.setClearButtonMode(ui::ClearButtonMode::WhileEditing);
  second.setClearButtonMode(ui::ClearButtonMode::UnlessEditing);
  EXPECT_FALSE(first.lineEdit()->isClearButtonEnabled());
  EXPECT_TRUE(second.lineEdit()->isClearButtonEnabled());
  first.becomeFirstResponder();
  EXPECT_TRUE(first.lineEdit()->isClearButtonEnabled());
  // Moving the responder role to second ends first's editing, which turns off first's button. It
  // also turns off second's, since second is now editing.
  second.becomeFirstResponder();
  EXPECT_FALSE(first.lineEdit()->isClearButtonEnabled());
  EXPECT_FALSE(second.lineEdit()->isClearButtonEnabled());
  // setClearButtonShown(true) turns the button on even though first is no longer editing.
  first.setClearButtonShown(true);
  EXPECT_TRUE(first.lineEdit()->isClearButtonEnabled());
}

TEST_F(TextFieldTest, ThePlaceholderNamesTheFieldUnlessItHasALabel) {
  // With no accessibility label set, the placeholder serves as one. A label set explicitly takes
  // precedence over a placeholder set later.
  first.setPlaceholder("Account");
  EXPECT_EQ(first.accessibilityLabel(), "Account");
  second.setAccessibilityLabel("Port:");
  second.setPlaceholder("6660");
  EXPECT_EQ(second.accessibilityLabel(), "Port:");
}

}  // namespace
