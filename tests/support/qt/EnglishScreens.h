#pragma once
#include <QStringList>
#include <QWidget>

#include "platform/LocalizedStrings.h"
#include "support/qt/ScreenReader.h"
#include "ui/Label.h"

namespace testsupport {

// The program's string table as an English desktop gets it, for one test.
class ScopedEnglishTable {
 public:
  ScopedEnglishTable() {
    EXPECT_TRUE(platform::LocalizedStrings::shared().chooseLanguage(platform::LocalizedStrings::kEnglish,
                                                                    KVX_ENGLISH_STRING_TABLE));
  }
  ~ScopedEnglishTable() { platform::LocalizedStrings::shared().clear(); }
  ScopedEnglishTable(const ScopedEnglishTable&) = delete;
  ScopedEnglishTable& operator=(const ScopedEnglishTable&) = delete;
};

inline bool hasCjk(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF)) return true;
  }
  return false;
}

// The texts shown under `root`: what a screen reader reads of every shown
// element (names and descriptions) and the text of every visible label.
inline QStringList shownTexts(QWidget* root) {
  QStringList texts;
  walkShown(QAccessible::queryAccessibleInterface(root), [&](QAccessibleInterface* e) {
    for (auto t : {QAccessible::Name, QAccessible::Description}) {
      const QString text = e->text(t).trimmed();
      if (!text.isEmpty()) texts << text;
    }
  });
  for (ui::Label* label : root->findChildren<ui::Label*>()) {
    if (label->isVisible() && !label->text().trimmed().isEmpty()) texts << label->text().trimmed();
  }
  texts.removeDuplicates();
  return texts;
}

// What an English desktop should not see under `root`: Chinese outside the
// given content (user content, server names, face codes), and keys of the
// table shown as they stand where the table has an English text for them.
inline QStringList englishProblems(QWidget* root, const QStringList& content = {}) {
  platform::LocalizedStrings english;
  english.load(KVX_ENGLISH_STRING_TABLE);
  QStringList problems;
  for (const QString& text : shownTexts(root)) {
    bool isContent = false;
    for (const QString& c : content) isContent = isContent || (!c.isEmpty() && text.contains(c));
    if (isContent) continue;
    if (hasCjk(text)) problems << "Chinese: " + text;
    const std::string key = text.toStdString();
    if (english.hasEntry(key) && english.lookup(key) != key) problems << "shown without the table: " + text;
  }
  return problems;
}

// Expects what is shown under `root` to read in English (outside `content`)
// with every control named; `what` names the screen in a failure.
inline void expectEnglishAndNamed(QWidget* root, const QString& what, const QStringList& content = {}) {
  const QStringList problems = englishProblems(root, content);
  EXPECT_TRUE(problems.isEmpty()) << what.toStdString() << ": " << problems.join("; ").toStdString();
  const QStringList unnamed = unnamedControls(root);
  EXPECT_TRUE(unnamed.isEmpty()) << what.toStdString() << ": " << unnamed.join("; ").toStdString();
}

}  // namespace testsupport
