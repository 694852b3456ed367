// zrw_bench: the module's run over 10,000, 100,000 and 1,000,000 demo rows under both hierarchies,
// beside the floor loop over the same rows and the sort the run asks for, then a table of time per row,
// run/floor and the scaling from 100,000 to 1,000,000 rows.
//
//   build-release/bin/zrw_bench [--benchmark_repetitions=3] [any Google Benchmark option]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bench/demo_rows.h"
#include "bench/report_runs.h"

namespace zrw::bench {
namespace {

constexpr long long kSizes[] = {10'000, 100'000, 1'000'000};
constexpr int kHierarchies[] = {1, 2};

// Time per row is CPU time per row: the machine may be shared, and the run is single-threaded.
void SetTimePerRow(benchmark::State& state, long long rows) {
  state.counters["time/row"] = benchmark::Counter(static_cast<double>(rows),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void ModuleRun(benchmark::State& state) {
  const std::string pQuebra = std::to_string(state.range(0));
  DemoRows& demo = DemoRows::OfSize(state.range(1));
  demo.Activate();
  for (auto _ : state) {
    // Every run sorts the rows as the host delivered them, not rows a previous run left sorted.
    state.PauseTiming();
    demo.RestoreDeliveredOrder();
    state.ResumeTiming();
    RunReport(demo.Dataset(), pQuebra);
  }
  SetTimePerRow(state, demo.RowCount());
}

void Floor(benchmark::State& state) {
  DemoRows& demo = DemoRows::OfSize(state.range(0));
  demo.RestoreDeliveredOrder();
  for (auto _ : state) {
    FloorTotals totals = ReadAndSumRows(demo.Dataset());
    benchmark::DoNotOptimize(totals);
  }
  SetTimePerRow(state, demo.RowCount());
}

// The part of the run that the runtime does for it: the sort the run asks for under pQuebra 1.
void SortRows(benchmark::State& state) {
  DemoRows& demo = DemoRows::OfSize(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    demo.RestoreDeliveredOrder();
    state.ResumeTiming();
    demo.Dataset().SetIndexFieldNames(
        "COMPET;CODIGOEMPRESA;CODIGOESTAB;CLASSIFORGAN;CODIGOOUTEMPEMP;CODIGOCENTROCUSTO;CodigoFuncContr;DATAINICIAL");
  }
  SetTimePerRow(state, demo.RowCount());
}

// With repetitions, beside the mean, median and deviation: the fastest, the least disturbed on a shared
// machine.
double Fastest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

benchmark::internal::Benchmark* Configured(benchmark::internal::Benchmark* registered) {
  return registered->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
}

void RegisterBenchmarks() {
  for (const long long rows : kSizes) {
    Configured(benchmark::RegisterBenchmark("Floor", Floor))->ArgName("rows")->Arg(rows);
    Configured(benchmark::RegisterBenchmark("SortRows", SortRows))->ArgName("rows")->Arg(rows);
    for (const int pQuebra : kHierarchies) {
      Configured(benchmark::RegisterBenchmark("ModuleRun", ModuleRun))
          ->ArgNames({"pQuebra", "rows"})
          ->Args({pQuebra, rows});
    }
  }
}

// Seconds per row of each benchmark, by statistic ("" for a single run, "median", "min"), name and
// arguments (pQuebra 0 for those without).
class PerRowCollector : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that a saved run reads as text.
  PerRowCollector() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

  using Key = std::tuple<std::string, std::string, int, long long>;  // statistic, benchmark, pQuebra, rows

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) Collect(run);
    ConsoleReporter::ReportRuns(runs);
  }

  std::optional<double> SecondsPerRow(const std::string& statistic, const std::string& benchmark, int pQuebra,
                                      long long rows) const {
    const auto found = perRow_.find({statistic, benchmark, pQuebra, rows});
    if (found == perRow_.end()) return std::nullopt;
    return found->second;
  }
  bool Has(const std::string& statistic) const { return statistics_.contains(statistic); }

 private:
  void Collect(const Run& run) {
    const std::string statistic = run.run_type == Run::RT_Aggregate ? run.aggregate_name : "";
    if (statistic != "" && statistic != "median" && statistic != "min") return;
    if (run.error_occurred || run.iterations == 0) return;
    const auto counter = run.counters.find("time/row");
    if (counter == run.counters.end()) return;

    static const std::regex kArguments(R"(^(\w+)(?:/pQuebra:(\d+))?/rows:(\d+))");
    std::smatch parts;
    const std::string name = run.benchmark_name();
    if (!std::regex_search(name, parts, kArguments)) return;
    const int pQuebra = parts[2].matched ? std::stoi(parts[2]) : 0;
    perRow_[{statistic, parts[1], pQuebra, std::stoll(parts[3])}] = counter->second.value;
    statistics_.insert(statistic);
  }

  std::map<Key, double> perRow_;
  std::set<std::string> statistics_;
};

std::string Nanoseconds(std::optional<double> seconds) {
  if (!seconds) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", *seconds * 1e9);
  return text;
}

std::string Ratio(std::optional<double> numerator, std::optional<double> denominator) {
  if (!numerator || !denominator || *denominator <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", *numerator / *denominator);
  return text;
}

void PrintTable(const PerRowCollector& collected, const std::string& statistic) {
  const auto perRow = [&](const char* benchmark, int pQuebra, long long rows) {
    return collected.SecondsPerRow(statistic, benchmark, pQuebra, rows);
  };
  std::printf("\n%s\n%10s %13s %13s %13s %10s %13s %10s\n",
              statistic.empty() ? "one run each" : (statistic + " of the repetitions").c_str(), "rows",
              "floor ns/row", "sort ns/row", "pQuebra1 ns", "run/floor", "pQuebra2 ns", "run/floor");
  for (const long long rows : kSizes) {
    const auto floor = perRow("Floor", 0, rows);
    const auto sort = perRow("SortRows", 0, rows);
    const auto first = perRow("ModuleRun", 1, rows);
    const auto second = perRow("ModuleRun", 2, rows);
    std::printf("%10lld %13s %13s %13s %10s %13s %10s\n", rows, Nanoseconds(floor).c_str(), Nanoseconds(sort).c_str(),
                Nanoseconds(first).c_str(), Ratio(first, floor).c_str(), Nanoseconds(second).c_str(),
                Ratio(second, floor).c_str());
  }
  // Time per row scales the whole time by the rows: 10 times the rows at the same time per row is 10x.
  for (const int pQuebra : kHierarchies) {
    const auto small = perRow("ModuleRun", pQuebra, 100'000);
    const auto large = perRow("ModuleRun", pQuebra, 1'000'000);
    const std::string scaling =
        small && large ? Ratio(std::optional<double>(*large * 10.0), small) : std::string("-");
    std::printf("pQuebra %d: time of 1,000,000 rows / time of 100,000 rows = %s\n", pQuebra, scaling.c_str());
  }
}

void PrintSummary(const PerRowCollector& collected) {
  for (const std::string statistic : {"", "median", "min"}) {
    if (collected.Has(statistic)) PrintTable(collected, statistic);
  }
}

}  // namespace
}  // namespace zrw::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zrw::bench::RegisterBenchmarks();
  zrw::bench::PerRowCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  zrw::bench::PrintSummary(collector);
  zrw::bench::DemoRows::ReleaseAll();
  benchmark::Shutdown();
  return 0;
}
