#pragma once
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <set>
#include <vector>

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

// Whether `upper` lies inside a view stacked above `lower`'s branch that
// covers all of that branch where it shows (an alert, a sheet or an overlay
// over a screen): the two are then on different layers, and a text of the
// cover lying over one of the screen's is not drawn over it.
inline bool onACoverAbove(QWidget* upper, QWidget* lower) {
  std::vector<QWidget*> lowerChain;
  for (QWidget* w = lower; w; w = w->parentWidget()) lowerChain.push_back(w);
  QWidget* upperChild = upper;
  QWidget* common = upper->parentWidget();
  while (common && std::find(lowerChain.begin(), lowerChain.end(), common) == lowerChain.end()) {
    upperChild = common;
    common = common->parentWidget();
  }
  if (!common) return false;
  const auto at = std::find(lowerChain.begin(), lowerChain.end(), common);
  if (at == lowerChain.begin()) return false;
  QWidget* lowerChild = *(at - 1);
  // Siblings paint in the order of their parent's children; a raised one last.
  const QObjectList& order = common->children();
  if (order.indexOf(upperChild) < order.indexOf(lowerChild)) return false;
  const QRect branch = lowerChild->geometry().intersected(common->rect());
  // Only the views between the shared parent and the label can cover.
  for (QWidget* w = upper->parentWidget(); w && w != common; w = w->parentWidget())
    if (QRect(w->mapTo(common, QPoint(0, 0)), w->size()).contains(branch)) return true;
  return false;
}

// The program's own texts (the English table's) under `root` that do not
// show whole in the real font: wider than their label, cut at its foot, or
// drawn over another of them. Texts of `content` (user content that happens
// to read like a table text) are left out.
inline QStringList cutProgramTexts(QWidget* root, const QStringList& content = {}) {
  platform::LocalizedStrings english;
  english.load(KVX_ENGLISH_STRING_TABLE);
  std::set<QString> programTexts;
  for (const auto& [key, value] : english.entries()) programTexts.insert(QString::fromStdString(value).trimmed());
  QStringList problems;
  struct Drawn {
    ui::Label* label;
    QString text;
    QRectF box;
  };
  std::vector<Drawn> drawn;
  for (ui::Label* label : root->findChildren<ui::Label*>()) {
    const QString text = label->text().trimmed();
    if (!label->isVisible() || text.isEmpty() || !programTexts.count(text) || content.contains(text)) continue;
    if (label->width() <= 0 || label->height() <= 0) continue;
    // What of the text shows inside every clipping parent (a pull-to-refresh
    // line scrolled out of its list covers nothing).
    QRectF box = label->drawnTextRect().translated(label->mapTo(root, QPoint(0, 0)));
    for (QWidget* w = label->parentWidget(); w && w != root; w = w->parentWidget())
      box = box.intersected(QRectF(w->mapTo(root, QPoint(0, 0)), QSizeF(w->size())));
    if (box.isEmpty()) continue;
    if (!label->showsWholeText()) {
      const QFontMetricsF metrics(label->fittedFont());
      problems << QString("cut: \"%1\" (%2 wide in %3 x %4)")
                      .arg(text)
                      .arg(metrics.horizontalAdvance(text), 0, 'f', 1)
                      .arg(label->width())
                      .arg(label->height());
    }
    for (const Drawn& other : drawn) {
      const QRectF both = box.intersected(other.box);
      if (both.width() <= 1 || both.height() <= 1) continue;
      if (onACoverAbove(label, other.label) || onACoverAbove(other.label, label)) continue;
      problems << QString("\"%1\" drawn over \"%2\"").arg(text, other.text);
    }
    drawn.push_back({label, text, box});
  }
  return problems;
}

// Expects what is shown under `root` to read in English (outside `content`),
// with the program's texts whole and every control named; `what` names the
// screen in a failure.
inline void expectEnglishAndNamed(QWidget* root, const QString& what, const QStringList& content = {}) {
  const QStringList cut = cutProgramTexts(root, content);
  EXPECT_TRUE(cut.isEmpty()) << what.toStdString() << ": " << cut.join("; ").toStdString();
  const QStringList problems = englishProblems(root, content);
  EXPECT_TRUE(problems.isEmpty()) << what.toStdString() << ": " << problems.join("; ").toStdString();
  const QStringList unnamed = unnamedControls(root);
  EXPECT_TRUE(unnamed.isEmpty()) << what.toStdString() << ": " << unnamed.join("; ").toStdString();
}

}  // namespace testsupport
