// Each row of the hostile inputs' table (tests/hostile/HostileInputs.cpp)
// received by the program from the fake servers on the simulated world and
// driven through every path, as the program's test drives it: one
// benchmark a row, its counters "<step>_ms" (the main thread's time) and
// "<step>_MB" (the memory the step added at its peak) and
// "<step>_offmain_ms" (what the pool, the large-decode queue and the
// store's queue spent beside it; see hostile::StepCost for how each is
// taken), the manual time being the steps' main-thread time together. A
// step still running after 60 s ends the process; each step's figures also
// go to stderr as they come ("hostile-step", row, step, ms, MB, off-main
// ms, tab-separated), so that bench/hostile_inputs_table.py, which runs
// each row in a process of its own, reports such a step as "> 60 s".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "QtBenchMain.h"
#include "hostile/HostileInputs.h"
#include "hostile/HostileProgram.h"
#include "hostile/StepDeadline.h"

namespace {

constexpr double kStepLimitSeconds = 60;
// The exit status of a process whose step ran past the limit.
constexpr int kStepStopped = 3;

void BM_HostileInput(benchmark::State& state, std::size_t row) {
  const hostile::HostileInput& input = hostile::hostileInputs()[row];
  state.SetLabel(input.title);
  std::fprintf(stderr, "hostile-row\t%s\t%s\nhostile-memory\t%s\nhostile-steps", input.id.c_str(),
               input.title.c_str(), hostile::memoryMeasureName());
  for (hostile::Step step : hostile::kSteps) std::fprintf(stderr, "\t%s", hostile::stepName(step));
  std::fprintf(stderr, "\n");
  for (auto _ : state) {
    hostile::StepDeadline deadline;
    hostile::HostileProgram program(input);
    double mainSeconds = 0;
    for (hostile::Step step : hostile::kSteps) {
      const std::string name = hostile::stepName(step);
      deadline.arm(
          kStepLimitSeconds,
          [&input, name] { std::fprintf(stderr, "hostile-step\t%s\t%s\tstopped\n", input.id.c_str(), name.c_str()); },
          kStepStopped);
      const hostile::StepCost cost = program.run(step);
      deadline.disarm();
      std::fprintf(stderr, "hostile-step\t%s\t%s\t%.2f\t%.2f\t%.2f\n", input.id.c_str(), name.c_str(), cost.mainMs,
                   cost.addedMB, cost.offMainMs);
      state.counters[name + "_ms"] = cost.mainMs;
      state.counters[name + "_MB"] = cost.addedMB;
      state.counters[name + "_offmain_ms"] = cost.offMainMs;
      mainSeconds += cost.mainMs / 1000;
    }
    state.SetIterationTime(mainSeconds);
  }
}

const bool kHostileBenchmarksRegistered = [] {
  const auto& rows = hostile::hostileInputs();
  for (std::size_t i = 0; i < rows.size(); ++i)
    benchmark::RegisterBenchmark(("BM_HostileInput/" + rows[i].id).c_str(), BM_HostileInput, i)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
