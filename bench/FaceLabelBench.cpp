// The face label's layouts: measuring 10,000 varied message texts (faces,
// links, CJK, emoji, long lines) at the row width of 180 from an empty cache
// and again from the cache, and drawing a screen of 12 such labels. And the
// face codes of a received text of 8 MiB turned into face names, as text
// and as the bubble's whole text ("Read the whole text" shows it). Run
// from a Release build:
//   cmake -B build/release -DCMAKE_BUILD_TYPE=Release -DKVX_SANITIZE=OFF && cmake --build build/release
//   build/release/bench/FaceLabelBench

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/text/FaceCodes.h"
#include "QtBenchMain.h"
#include "ui/Fonts.h"
#include "ui/View.h"

namespace {

constexpr int kTexts = 10000;
constexpr int kRowWidth = 180;

// Texts as a conversation holds them: short and long, Chinese and English,
// with faces (typed and received as codes), links, numbers and emoji.
std::vector<QString> messageTexts() {
  const QString parts[] = {
      "好的", "收到，马上处理", "明天上午九点在三楼会议室开周会，请大家准时参加", "[微笑]", "[强][强]",
      "/:dx", "see http://wiki.korvex.example/pages/%1 for the details", "call me at 010-1234%1",
      "mail wang.fang@korvex.example", "@王芳 请看一下 #周会#", "OK 👍", "😀😂 哈哈",
      "The build on the integration machine failed again because the disk was full; I cleaned it up.",
      "[囧][汗] 这个问题我再看看", "a very long line without spaces: abcdefghijklmnopqrstuvwxyz0123456789%1",
      "报销单已经提交，财务那边说下周三之前会处理完毕，如果有问题我再通知你", "[不存在]",
  };
  const int count = static_cast<int>(std::size(parts));
  std::vector<QString> texts;
  texts.reserve(kTexts);
  for (int i = 0; i < kTexts; ++i) {
    // One to four parts, every text different (the number in it).
    QString t = QString::number(i) + " ";
    for (int k = 0; k <= i % 4; ++k) t += QString(parts[(i * 7 + k * 3) % count]).replace("%1", QString::number(i)) + " ";
    texts.push_back(QString::fromStdString(screens::faceReplace(t.toStdString())));
  }
  return texts;
}

screens::FaceTextStyle rowStyle() {
  screens::FaceTextStyle style;
  style.setFont(ui::systemFont(15));
  style.setLineBreakMode(ui::LineBreakMode::CharWrap);
  style.setFacePattern(QString::fromUtf16(u"\\[[a-zA-Z0-9\\u4e00-\\u9fa5]+\\]"));
  style.setFaceImageMapName("faceMapImage.plist");
  style.setDetectsMentionsAndTopics(true);
  return style;
}

void BM_MeasureTenThousandTexts(benchmark::State& state) {
  const std::vector<QString> texts = messageTexts();
  const screens::FaceTextStyle style = rowStyle();
  for (auto _ : state) {
    state.PauseTiming();
    screens::FaceTextLayout::clearCache();
    state.ResumeTiming();
    double height = 0;
    for (const QString& t : texts) height += screens::FaceTextLayout::make(t, kRowWidth, style)->size().height();
    benchmark::DoNotOptimize(height);
  }
}
BENCHMARK(BM_MeasureTenThousandTexts)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MeasureTenThousandTextsAgain(benchmark::State& state) {
  const std::vector<QString> texts = messageTexts();
  const screens::FaceTextStyle style = rowStyle();
  screens::FaceTextLayout::clearCache();
  for (const QString& t : texts) screens::FaceTextLayout::make(t, kRowWidth, style);
  for (auto _ : state) {
    double height = 0;
    for (const QString& t : texts) height += screens::FaceTextLayout::make(t, kRowWidth, style)->size().height();
    benchmark::DoNotOptimize(height);
  }
}
BENCHMARK(BM_MeasureTenThousandTextsAgain)->Unit(benchmark::kMillisecond);

// A chat screen's worth of rows: 12 labels sized to fit, drawn into a
// 320 x 568 frame as the window would paint them.
void BM_DrawScreenOfTwelveLabels(benchmark::State& state) {
  const std::vector<QString> texts = messageTexts();
  ui::View screen(QRect(0, 0, 320, 568));
  int y = 0;
  for (int i = 0; i < 12; ++i) {
    auto* label = new screens::FaceLabel(QRect(60, y, kRowWidth, 0), &screen);
    label->setFont(ui::systemFont(15));
    label->setLineBreakMode(ui::LineBreakMode::CharWrap);
    label->setUpFaces();
    label->setDetectsMentionsAndTopics(true);
    label->setTextColor(QColor(0x33, 0x33, 0x33));
    label->setText(texts[static_cast<std::size_t>(i * 13 + 5)]);
    label->setFrame(QRect(QPoint(60, y), label->sizeThatFits(QSize(kRowWidth, 0))));
    y += label->height() + 12;
  }
  QImage frame(QSize(320, 568), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    frame.fill(Qt::white);
    screen.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
}
BENCHMARK(BM_DrawScreenOfTwelveLabels)->Unit(benchmark::kMillisecond);

constexpr std::size_t kEightMiB = 8u << 20;

// Face codes only, as a hostile sender fills a text; and codes among words,
// near-codes ("/:WX", "/:q") and Chinese text, as a long log may hold them.
std::string eightMiBOf(std::string_view piece) {
  std::string text;
  text.reserve(kEightMiB + piece.size());
  while (text.size() < kEightMiB) text.append(piece);
  return text;
}
const std::string& faceCodeText() {
  static const std::string text = eightMiBOf("/:wx/:dx/:ka/:tp");
  return text;
}
const std::string& mixedCodeText() {
  static const std::string text = eightMiBOf("会议改到三点/:jiong see /:WX or /:q /:rmb/:xies, //::x ok /:");
  return text;
}

void BM_FaceReplace8MiBOfFaceCodes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(screens::faceReplace(faceCodeText()).data());
}
BENCHMARK(BM_FaceReplace8MiBOfFaceCodes)->Unit(benchmark::kMillisecond);

void BM_FaceReplace8MiBOfMixedText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(screens::faceReplace(mixedCodeText()).data());
}
BENCHMARK(BM_FaceReplace8MiBOfMixedText)->Unit(benchmark::kMillisecond);

void BM_BubbleTextOf8MiBOfFaceCodes(benchmark::State& state) {
  const data::OptionalText content = faceCodeText();
  for (auto _ : state) benchmark::DoNotOptimize(screens::bubbleTextOf(content).constData());
}
BENCHMARK(BM_BubbleTextOf8MiBOfFaceCodes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
