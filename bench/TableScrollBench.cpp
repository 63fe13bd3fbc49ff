// Scrolling a 20,000-row contact table offscreen. One iteration is one frame
// (the Time column is the cost of a frame):
// move the content, lay out the rows that came into view (reusing cells) and
// paint the window. Run from a Release build:
//   cmake -B build/release -DCMAKE_BUILD_TYPE=Release -DKVX_SANITIZE=OFF && cmake --build build/release
//   build/release/bench/TableScrollBench

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <vector>

#include "QtBenchMain.h"
#include "ui/Animations.h"
#include "ui/DetailContactCell.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

constexpr int kRows = 20000;
constexpr double kRowHeight = 64;

// The contact list as the contacts screen builds it: reused cells, an avatar
// from a small cache, a name and a department line, offline people greyed.
class ContactList : public ui::Screen, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  ContactList() {
    const QColor colours[] = {QColor(0x2B, 0x8C, 0xE0), QColor(0xE6, 0x7E, 0x22), QColor(0x1A, 0xAD, 0x19),
                              QColor(0x9B, 0x59, 0xB6), QColor(0x34, 0x49, 0x5E), QColor(0xC0, 0x39, 0x2B)};
    const QString surnames = QString::fromUtf8("李王张刘陈杨赵黄周吴");
    for (int i = 0; i < 6; ++i) {
      QImage image(88, 88, QImage::Format_ARGB32_Premultiplied);
      image.fill(colours[i]);
      QPainter p(&image);
      p.setPen(Qt::white);
      p.setFont(ui::boldSystemFont(40));
      p.drawText(image.rect(), Qt::AlignCenter, surnames.mid(i, 1));
      avatars_.emplace_back(image, 2.0);
    }
    for (int i = 0; i < 10; ++i) names_.push_back(surnames.mid(i, 1) + QString::fromUtf8("同事"));
  }

  void viewDidLoad() override {
    setTitle(QString::fromUtf8("通讯录"));
    table = new ui::TableView(rect(), ui::TableViewStyle::Plain);
    ui::setAutoresizingMask(table, ui::FlexibleWidth | ui::FlexibleHeight);
    table->setDataSource(this);
    table->setTableDelegate(this);
    addSubview(table);
  }
  void layoutSubviews() override {
    if (table) table->setFrame(rect());
  }

  int numberOfRowsInSection(ui::TableView&, int) override { return kRows; }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath& ip) override {
    auto* cell = static_cast<ui::DetailContactCell*>(t.dequeueReusableCellWithIdentifier("contact"));
    if (!cell) {
      cell = new ui::DetailContactCell(ui::CellStyle::Subtitle, "contact");
      ++cellsMade;
    }
    cell->prepareForTableView(&t, ip);
    cell->setIndexPath(ip);
    cell->imageView()->setImage(avatars_[ip.row % avatars_.size()]);
    cell->textLabel()->setText(names_[ip.row % names_.size()] + QString::number(ip.row));
    cell->detailTextLabel()->setText(ip.row % 3 ? QString::fromUtf8("研发部 · 在线") : QString());
    cell->avatarMaskView()->setVisible(ip.row % 5 == 0);
    return cell;
  }

  ui::TableView* table = nullptr;
  int cellsMade = 0;

 private:
  std::vector<ui::Image> avatars_;
  std::vector<QString> names_;
};

struct Scene {
  ui::Window window;
  ContactList* list;
  QImage frame{ui::Device::mainScreenSize(), QImage::Format_ARGB32_Premultiplied};

  Scene() {
    ui::Animations::setEnabled(false);
    list = new ContactList;
    window.setRootViewController(new ui::NavigationController(list));
    window.show();
    QCoreApplication::processEvents();
    render();
  }
  void render() {
    QPainter painter(&frame);
    window.render(&painter);
  }
};

// From the top to the bottom of the list, four rows a frame: every row is
// built once on the way.
void BM_ScrollTopToBottom(benchmark::State& state) {
  Scene scene;
  ui::TableView* table = scene.list->table;
  const double bottom = table->maximumOffset().y();
  const double step = 4 * kRowHeight;
  double y = 0;
  for (auto _ : state) {
    y += step;
    if (y > bottom) y = 0;
    table->setContentOffset(QPointF(0, y));
    scene.render();
  }
  state.counters["frames"] = static_cast<double>(state.iterations());
  state.counters["cells_made"] = scene.list->cellsMade;
}
BENCHMARK(BM_ScrollTopToBottom)->Iterations(static_cast<int>(kRows / 4))->Unit(benchmark::kMillisecond);

// Smooth scrolling: 8 points a frame, rows entering one at a time.
void BM_ScrollSmoothly(benchmark::State& state) {
  Scene scene;
  ui::TableView* table = scene.list->table;
  const double bottom = table->maximumOffset().y();
  double y = 0;
  for (auto _ : state) {
    y += 8;
    if (y > bottom) y = 0;
    table->setContentOffset(QPointF(0, y));
    scene.render();
  }
}
BENCHMARK(BM_ScrollSmoothly)->Unit(benchmark::kMillisecond);

// Laying out only (no painting): what the table itself costs a frame.
void BM_ScrollLayoutOnly(benchmark::State& state) {
  Scene scene;
  ui::TableView* table = scene.list->table;
  const double bottom = table->maximumOffset().y();
  double y = 0;
  for (auto _ : state) {
    y += 4 * kRowHeight;
    if (y > bottom) y = 0;
    table->setContentOffset(QPointF(0, y));
  }
}
BENCHMARK(BM_ScrollLayoutOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
