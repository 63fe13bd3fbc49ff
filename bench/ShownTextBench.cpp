// What the screens make of received texts and names that are far longer than
// anything they show, on the main thread:
// - the Messages tab's summary of a last message of 8 MiB of "]" and of
//   8 MiB of face codes (the row's text as the list gives it, then shortened
//   as the row shows it);
// - a label 160 wide given a 1 MiB name, then painted; and a file row whose
//   file has a 1 MiB name, built, measured and painted;
// - a mixed message's pieces normalised (40,000 consecutive text pieces);
// - a mixed row of 1,000 consecutive text pieces of 8 KiB, and one of as
//   many file pieces as a body keeps (200), each followed by a text piece
//   of 4,000 characters: measured, built and painted.
// Run from a Release build:
//   cmake --build build/release --target ShownTextBench && build/release/bench/ShownTextBench

#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>
#include <string>

#include "QtBenchMain.h"
#include "data/Conversation.h"
#include "data/Message.h"
#include "data/MessageBodyReader.h"
#include "screens/chat/ChatRowActions.h"
#include "screens/conversations/ChatHistoryCell.h"
#include "screens/conversations/ConversationListModel.h"
#include "screens/messages/labels/FaceTextLayout.h"
#include "screens/messages/rows/MessageRowFactory.h"
#include "screens/messages/rows/MessageRowHeights.h"
#include "screens/messages/rows/MixPieces.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace {

constexpr std::size_t kEightMiB = 8u << 20;

std::string repeated(std::string_view piece, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + piece.size());
  while (text.size() < bytes) text.append(piece);
  return text;
}

data::Conversation conversationWhoseLastMessageIs(const std::string& text) {
  data::Conversation c;
  c.conversationID = "zhangwei";
  c.conversationName = "Zhang Wei";
  c.conversationType = 1;
  auto m = std::make_shared<data::Message>();
  m->messageID = "LAST";
  m->msgType = data::MsgTypeText;
  m->content = text;
  c.messages.push_back(m);
  return c;
}

void summaryOf(benchmark::State& state, const std::string& text) {
  const data::Conversation c = conversationWhoseLastMessageIs(text);
  for (auto _ : state) {
    const QString shown = screens::ChatHistoryCell::shortenedSummary(screens::ConversationListModel::summaryOf(c, nullptr));
    benchmark::DoNotOptimize(shown.constData());
  }
}

void BM_SummaryOf8MiBOfBrackets(benchmark::State& state) { summaryOf(state, std::string(kEightMiB, ']')); }
BENCHMARK(BM_SummaryOf8MiBOfBrackets)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SummaryOf8MiBOfFaceCodes(benchmark::State& state) { summaryOf(state, repeated("/:wx/:jiong", kEightMiB)); }
BENCHMARK(BM_SummaryOf8MiBOfFaceCodes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

const QString& mebibyteName() {
  static const QString name = QString::fromStdString(std::string(1u << 20, 'n') + ".pdf");
  return name;
}

void BM_LabelGivenA1MiBName(benchmark::State& state) {
  QImage frame(QSize(160, 20), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    ui::Label label(QRect(0, 0, 160, 20));
    label.setFont(ui::boldSystemFont(12));
    label.setText(mebibyteName());
    label.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_LabelGivenA1MiBName)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_LabelWithA1MiBNamePaintedAgain(benchmark::State& state) {
  QImage frame(QSize(160, 20), QImage::Format_ARGB32_Premultiplied);
  ui::Label label(QRect(0, 0, 160, 20));
  label.setFont(ui::boldSystemFont(12));
  label.setText(mebibyteName());
  for (auto _ : state) {
    label.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_LabelWithA1MiBNamePaintedAgain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A row as the chat makes it: measured, built and painted 320 wide.
void showRow(benchmark::State& state, const std::shared_ptr<data::Message>& message) {
  QImage frame(QSize(320, 568), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // As at the chat's first opening: no text of the row laid out before.
    state.PauseTiming();
    screens::FaceTextLayout::clearCache();
    state.ResumeTiming();
    screens::MessageRowHeights heights;
    const double height = heights.heightForMessage(*message, 2, 320);
    screens::MessageRowSetup setup;
    setup.conversationType = 2;
    std::unique_ptr<ui::TableViewCell> row(screens::messageRow(nullptr, message, setup));
    row->setFrame(QRect(0, 0, 320, static_cast<int>(std::min(height, 568.0))));
    row->layoutIfNeeded();
    row->render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
}

std::shared_ptr<data::Message> receivedMessage(std::uint64_t type) {
  auto m = std::make_shared<data::Message>();
  m->messageID = "HOSTILE";
  m->msgType = type;
  m->direction = data::MsgDirectionIn;
  m->status = data::MsgStatusDone;
  m->sendID = "zhangwei";
  m->senderName = "Zhang Wei";
  return m;
}

void BM_FileRowOfA1MiBName(benchmark::State& state) {
  auto m = receivedMessage(data::MsgTypeFile);
  m->attachmentName = "5F2C_" + mebibyteName().toStdString();
  m->attachmentGuid = "5F2C";
  m->attachmentSize = "2048";
  m->senderName = std::string(1u << 20, 's');
  showRow(state, m);
}
BENCHMARK(BM_FileRowOfA1MiBName)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

data::MixModel textPiece(std::string text) {
  data::MixModel piece;
  piece.fileType = std::string(screens::kMixTextPiece);
  piece.fileInfo = std::move(text);
  return piece;
}

data::MixModel filePiece(std::size_t i) {
  data::MixModel piece;
  piece.fileType = "1";
  piece.type = "1";
  piece.name = "report-" + std::to_string(i) + ".pdf";
  piece.size = "204800";
  piece.fileInfo = *piece.name + ";G" + std::to_string(i);
  return piece;
}

void BM_NormalizeFortyThousandTextPieces(benchmark::State& state) {
  std::vector<data::MixModel> pieces;
  for (int i = 0; i < 40000; ++i) pieces.push_back(textPiece("word " + std::to_string(i) + " "));
  for (auto _ : state) {
    const auto normalized = screens::normalizedMixPieces(pieces);
    benchmark::DoNotOptimize(normalized.data());
  }
}
BENCHMARK(BM_NormalizeFortyThousandTextPieces)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_MixedRowOfAThousandTextPiecesOf8KiB(benchmark::State& state) {
  auto m = receivedMessage(data::MsgTypeMixed);
  for (int i = 0; i < 1000; ++i) m->mixArray.push_back(textPiece(repeated("log line " + std::to_string(i) + " ", 8192)));
  showRow(state, m);
}
BENCHMARK(BM_MixedRowOfAThousandTextPiecesOf8KiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_MixedRowOf200FilesWithLongTexts(benchmark::State& state) {
  auto m = receivedMessage(data::MsgTypeMixed);
  for (std::size_t i = 0; i < data::MessageBodyReader::kMaxFilePieces; ++i) {
    m->mixArray.push_back(filePiece(i));
    m->mixArray.push_back(textPiece(repeated("words " + std::to_string(i) + " and more ", 4000)));
  }
  showRow(state, m);
}
BENCHMARK(BM_MixedRowOf200FilesWithLongTexts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
