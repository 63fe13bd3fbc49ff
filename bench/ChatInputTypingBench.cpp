// What one key costs in the chat's text input once a long text was pasted
// into it: a 2,000-line log, 128 KiB of base64 with no break, and 64 Ki
// UTF-16 units of one paragraph with emoji (and, for reference, an empty
// input). The input is the real one, in a chat pushed on the Messages tab of
// the program's window, offscreen, logged in to the fake messaging server on
// the simulated network. A key is a letter typed at the end of the text, or
// the Backspace that takes it away again, each sent to the editor as the
// keyboard sends it, then the posted events handled and the editor drawn
// again. Reported per key, as medians over the rounds: the main thread's
// processor time in the program (main_thread_ms) and, for the same text, in
// a bare QPlainTextEdit of the same size, font and wrap mode on its own
// (bare_ms); their difference round by round is what the program adds
// (added_ms). For reference, the bare editor breaking lines anywhere
// (bare_anywhere_ms). Run from a Release build:
//   cmake --build build/release --target ChatInputTypingBench && build/release/bench/ChatInputTypingBench
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QWindow>
#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "QtBenchMain.h"
#include "data/ConversationManager.h"
#include "data/QZDAO.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "shell/MainTabViewController.h"
#include "ui/Animations.h"
#include "ui/GrowingTextView.h"
#include "ui/NavigationController.h"
#include "ui/TextArea.h"

namespace {

constexpr const char* kPeer = "zhangwei";

double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

QString logLines() {
  QString text;
  for (int i = 0; i < 2000; ++i) {
    text += QString("2024-05-17 10:%1:%2.123 INFO [worker-%3] com.korvex.server.Dispatcher - handled request %4 in 12 ms\n")
                .arg(10 + i % 50)
                .arg(10 + i % 49)
                .arg(i % 8)
                .arg(100000 + i);
  }
  return text;
}

QString base64NoBreak() {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  QString text;
  text.reserve(128 * 1024);
  unsigned seed = 12345;
  for (int i = 0; i < 128 * 1024; ++i) {
    seed = seed * 1103515245u + 12345u;
    text += QLatin1Char(alphabet[(seed >> 16) % 64]);
  }
  return text;
}

QString emojiParagraph() {
  const QString words[] = {"Meeting", "notes", "\U0001F600", "for", "the", "launch", "\U0001F389", "review,",
                           "see", "\U0001F44D\U0001F3FD", "attached", "plan", "and", "\U0001F680", "dates."};
  QString text;
  for (int i = 0; text.size() < 64 * 1024; ++i) text += words[i % std::size(words)] + QLatin1Char(' ');
  text.truncate(64 * 1024);
  if (text.back().isHighSurrogate()) text.chop(1);
  return text;
}

void pressKey(QPlainTextEdit* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &release);
  // What the key posted, and the editor drawn again as the next frame does.
  QCoreApplication::sendPostedEvents();
  target->viewport()->repaint();
}

// A letter typed and taken away again: two keys.
double twoKeysMilliseconds(QPlainTextEdit* target) {
  const double before = threadMilliseconds();
  pressKey(target, Qt::Key_X, QStringLiteral("x"));
  pressKey(target, Qt::Key_Backspace, QString());
  return threadMilliseconds() - before;
}

// A bare editor of the program's input's size, font and margin, on its own.
void lookLike(QPlainTextEdit& bare, const QPlainTextEdit& editor, QTextOption::WrapMode wrap) {
  bare.setWindowFlag(Qt::FramelessWindowHint);
  bare.setFrameShape(QFrame::NoFrame);
  bare.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  bare.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  bare.setFont(editor.font());
  bare.setWordWrapMode(wrap);
  bare.setLineWrapMode(editor.lineWrapMode());
  bare.document()->setDocumentMargin(editor.document()->documentMargin());
  bare.show();
}

class Program : public BenchProgram {
 public:
  Program() {
    logIn();
    if (!root.appDelegate().isOnline()) throw std::runtime_error("not logged in");
    data::Conversation c;
    c.conversationID = kPeer;
    c.conversationName = "Zhang Wei";
    if (!root.dao().addConversation(c)) throw std::runtime_error("conversation not stored");
    root.conversationManager().loadAllConversation();
    screens::ChatServices services{world.loop, world.notifications, world.pool, nullptr, nullptr, nullptr, {}};
    chat = new screens::ChatDetailViewController(services,
                                                 screens::ChatDestination::make(kPeer, 0, "Zhang Wei", false));
    window.mainScreen()->navigationControllerAt(0)->pushViewController(chat, false);
    flush();
    paint();
    auto* area = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
    if (!area) throw std::runtime_error("no input area");
    input = area->inputTextView();
    editor = input->internalTextView()->editor();
    input->becomeFirstResponder();
    flush();
    lookLike(bare, *editor, editor->wordWrapMode());
    lookLike(anywhere, *editor, QTextOption::WrapAnywhere);
    // The windows' exposure comes through the platform's events: drawn from here on.
    QCoreApplication::processEvents();
    for (QWidget* w : {static_cast<QWidget*>(editor), static_cast<QWidget*>(&bare), static_cast<QWidget*>(&anywhere)})
      if (!w->window()->windowHandle() || !w->window()->windowHandle()->isExposed())
        throw std::runtime_error("a window is not exposed: nothing would be drawn");
  }

  // The input and the bare editor holding `text` as pasted, the caret at its end.
  void paste(const QString& text) {
    input->setText(QString());
    flush();
    editor->insertPlainText(text);
    flush();
    paint();
    for (QPlainTextEdit* other : {&bare, &anywhere}) {
      other->clear();
      other->resize(editor->size());
      other->insertPlainText(text);
    }
    flush();
  }

  ui::ScopedAnimationsOff animationsOff;
  screens::ChatDetailViewController* chat = nullptr;
  ui::GrowingTextView* input = nullptr;
  QPlainTextEdit* editor = nullptr;
  QPlainTextEdit bare;
  // The same, breaking lines anywhere: how much of Qt's share the wrap mode makes.
  QPlainTextEdit anywhere;
};

Program& program() {
  static Program* p = new Program;  // kept for the process: the benchmarks share the open chat
  return *p;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// Each round types into the program's input, then into the two bare
// editors, one after the other: the medians of the rounds (per key) stand
// against the noise of a shared machine.
void typeAfter(benchmark::State& state, const QString& pasted) {
  Program& p = program();
  p.paste(pasted);
  // A first key of each, untimed: the fonts a text needs are loaded once.
  twoKeysMilliseconds(p.editor);
  twoKeysMilliseconds(&p.bare);
  twoKeysMilliseconds(&p.anywhere);
  std::vector<double> inProgram, bare, anywhere, added;
  for (auto _ : state) {
    inProgram.push_back(twoKeysMilliseconds(p.editor) / 2);
    state.PauseTiming();
    bare.push_back(twoKeysMilliseconds(&p.bare) / 2);
    anywhere.push_back(twoKeysMilliseconds(&p.anywhere) / 2);
    added.push_back(inProgram.back() - bare.back());
    state.ResumeTiming();
  }
  if (p.input->text() != pasted) state.SkipWithError("the input lost its text");
  state.counters["main_thread_ms"] = median(inProgram);
  state.counters["bare_ms"] = median(bare);
  state.counters["added_ms"] = median(added);
  state.counters["bare_anywhere_ms"] = median(anywhere);
}

void BM_KeyInAnEmptyInput(benchmark::State& state) { typeAfter(state, QString()); }
BENCHMARK(BM_KeyInAnEmptyInput)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

void BM_KeyAfterA2000LineLog(benchmark::State& state) { typeAfter(state, logLines()); }
BENCHMARK(BM_KeyAfterA2000LineLog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_KeyAfter128KiBOfBase64(benchmark::State& state) { typeAfter(state, base64NoBreak()); }
BENCHMARK(BM_KeyAfter128KiBOfBase64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

void BM_KeyAfter64KiBParagraphWithEmoji(benchmark::State& state) { typeAfter(state, emojiParagraph()); }
BENCHMARK(BM_KeyAfter64KiBParagraphWithEmoji)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
