// The contacts tab opening a unit of 5,000 people: the page's list rebuilt
// from the store and the directory, ordered by the contact order rule, and
// the page's table reloaded (rows built only for the part in view). One
// iteration is one such rebuild. Then the same unit in view receiving a
// picture for each of its rows. Run from a Release build:
//   cmake -B build/release -DCMAKE_BUILD_TYPE=Release -DKVX_SANITIZE=OFF && cmake --build build/release
//   build/release/bench/ContactsUnitBench
#include <benchmark/benchmark.h>

#include <time.h>

#include <QImage>
#include <chrono>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "BenchScratch.h"
#include "QtBenchMain.h"
#include "app/ClientRoot.h"
#include "app/QtImageDecoder.h"
#include "core/NotificationNames.h"
#include "data/ContactOrderRules.h"
#include "platform/sim/SimWorld.h"
#include "screens/contacts/DirectoryNotices.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "ui/Animations.h"
#include "ui/Delays.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

constexpr int kPeople = 5000;

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
constexpr const char* kUnit = "50_2";

// The program's managers on the simulated world with one unit of `kPeople`
// stored and known to the directory, and the contacts tab inside it.
// The program's folders go under the scratch folder.
const std::filesystem::path& homeIn(const std::filesystem::path& folder) {
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder / "data").string()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((folder / "config").string()));
  return folder;
}

struct Scene {
  explicit Scene(bool repeatedKeys) : world(homeIn(scratch.path) / "world"), root(world.platform()) {
    ui::Animations::setEnabled(false);
    ui::setRunLoop(&world.loop);
    root.myUser().myUserInfo()->userAccount = "me";
    if (!root.dao().initDatabaseInFolder(scratch.path / "me")) throw std::runtime_error(root.dao().lastOpenError());
    auto unit = std::make_shared<data::EnterpriseOrg>();
    unit->orgID = kUnit;
    unit->orgName = "Everyone";
    unit->orgType = "2";
    unit->parentID = "12_4";
    root.usersManager().addEnterpriseOrg(unit);
    data::RecordList<data::QZUser> people;
    for (int i = 0; i < kPeople; ++i) {
      auto user = std::make_shared<data::QZUser>();
      // With repeated keys many people share an item index and a number, so
      // the order rule needs its quadratic first step.
      const int number = repeatedKeys ? 1000 + i % 50 : 1000 + (i * 7919) % kPeople;
      user->userID = std::to_string(number) + "_1";
      user->userAccount = "user" + std::to_string(i);
      user->userName = "Colleague " + std::to_string(i);
      user->itemIndex = std::to_string(repeatedKeys ? i % 3 : i % 40);
      user->userOnlineStatus = static_cast<std::uint64_t>(i % 5 == 0 ? 5 : (i % 7 == 0 ? 1 : 0));
      user->isInfoDownloaded = true;
      people.push_back(root.usersManager().addUser(user));
    }
    if (!root.dao().synchroniseList(kUnit, people, {}).ok) throw std::runtime_error("the unit was not stored");

    contacts = new screens::EnterpriseContactsViewController(
        {world.notifications, world.platform().preferences, {}, {}, {}});
    window.setRootViewController(new ui::NavigationController(contacts));
    window.show();
    QCoreApplication::processEvents();
    contacts->pages().enterUnit(*unit);
    world.loop.runUntilIdle();
  }
  ~Scene() { ui::setRunLoop(nullptr); }

  Scratch scratch;
  platform::sim::SimWorld world;
  app::ClientRoot root;
  ui::Window window;
  screens::EnterpriseContactsViewController* contacts = nullptr;
};

void openUnit(benchmark::State& state, bool repeatedKeys) {
  Scene scene(repeatedKeys);
  ui::TableView* table = scene.contacts->tableOfPage(screens::ContactsPageEnterprise);
  // The page keeps the order of the same input: one person's presence code
  // changes between two offline codes each time, so each rebuild sorts anew.
  const auto& someone = scene.root.usersManager().usersDict().at("user1");
  for (auto _ : state) {
    someone->userOnlineStatus = someone->userOnlineStatus == 0 ? 4 : 0;
    scene.contacts->pages().loadEnterpriseArray();
    scene.contacts->refreshTableViewWithTag(screens::ContactsPageEnterprise);
  }
  state.counters["people"] = static_cast<double>(scene.contacts->pages().enterpreseArray().size());
  state.counters["rows_built"] = table->displayedCellCount();
}

void BM_OpenUnitOf5000(benchmark::State& state) { openUnit(state, false); }
BENCHMARK(BM_OpenUnitOf5000)->Unit(benchmark::kMillisecond);

// The worst case of the order rule: keys repeat, the exchange step runs.
void BM_OpenUnitOf5000WithRepeatedKeys(benchmark::State& state) { openUnit(state, true); }
BENCHMARK(BM_OpenUnitOf5000WithRepeatedKeys)->Unit(benchmark::kMillisecond);

// The unit open and in view, the directory announces a picture for every
// row in view, as a page's avatars come back from the disk: all in one turn
// of the event loop (Arg 0, as they usually come), or each in a turn of its
// own (Arg 1, the worst case). One iteration is the whole burst and the frame
// that shows it; the counters give the processor time per notice and the
// frame time (the notices handled, the page rebuilt and redrawn, painted).
void BM_AvatarNoticeForEachVisibleRow(benchmark::State& state) {
  const bool turnEach = state.range(0) == 1;
  Scene scene(true);
  ui::TableView* table = scene.contacts->tableOfPage(screens::ContactsPageEnterprise);
  std::vector<std::string> accounts;
  for (const ui::IndexPath& row : table->indexPathsForVisibleRows()) {
    auto entry = scene.contacts->pages().entryAt(screens::ContactsPageEnterprise, row.row);
    if (!entry) continue;
    if (const auto* person = std::get_if<std::shared_ptr<data::QZUser>>(&*entry); person && *person)
      accounts.push_back((*person)->userAccount.value_or(""));
  }
  if (accounts.empty()) {
    state.SkipWithError("no person in view");
    return;
  }
  QImage face(80, 80, QImage::Format_ARGB32);
  face.fill(QColor(43, 140, 224));
  const data::ImageRef picture = std::make_shared<app::QtImage>(face);
  double cpuSeconds = 0, frameSeconds = 0;
  for (auto _ : state) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();
    for (const auto& account : accounts) {
      scene.world.notifications.post(core::notifications::kDownloadAvatarNotification,
                                     screens::DirectoryPictureMap{{account, picture}});
      if (turnEach) scene.world.loop.runUntilIdle();
    }
    scene.world.loop.runUntilIdle();
    cpuSeconds += threadCpuSeconds() - cpuStart;
    scene.window.repaint();
    frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["notices"] = static_cast<double>(accounts.size());
  state.counters["cpu_ms_per_notice"] = cpuSeconds * 1000 / (iterations * static_cast<double>(accounts.size()));
  state.counters["frame_ms"] = frameSeconds * 1000 / iterations;
  state.SetLabel(turnEach ? "a turn each" : "one turn");
}
BENCHMARK(BM_AvatarNoticeForEachVisibleRow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The order rule alone on the same people.
void BM_ContactOrderRuleOf5000(benchmark::State& state) {
  data::UserRefList people;
  for (int i = 0; i < kPeople; ++i) {
    auto user = std::make_shared<data::QZUser>();
    user->userID = std::to_string(1000 + (i * 7919) % kPeople) + "_1";
    user->itemIndex = std::to_string(i % 40);
    user->userOnlineStatus = static_cast<std::uint64_t>(i % 5 == 0 ? 5 : 0);
    people.push_back(user);
  }
  for (auto _ : state) {
    data::UserRefList list = people;
    data::ContactOrderRule::sort(list);
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_ContactOrderRuleOf5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
