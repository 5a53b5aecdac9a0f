// Several desks committing at once on one code folder, each a process of
// its own on the real file system, as a bath's reception desks record
// prescriptions on one data folder.
//
//   desks/N      N desks (1 and 4) record prescriptions as fast as they can
//                for a few seconds: New (a transaction, the serial taken
//                under the value lock), the 34 records of a prescription (a
//                forg header, 3 forgtet lines, 30 forgdat occasions), Save.
//                Reported: commits per second of all desks together, and
//                the median and 99th-percentile time of one desk's commit
//                call (waiting for the others' commits included), for the
//                first desk and for the slowest; the share of commits that
//                made their changes again over another desk's commit.
//   open_while_committing
//                one desk opens the container and its six tables while
//                another desk commits as fast as it can; beside it the
//                same open with nobody committing.
//
//   build-rel/bench/desks_bench [--benchmark_filter=...]
// BALNEX_BENCH_SECONDS sets how long the desks run (3 by default). The
// folder starts with 2000 prescriptions, so that every index has some
// depth.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "bench_prescription.h"

namespace {

using namespace balnex;
namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr int first_prescriptions = 2000;

double seconds_to_run() {
  const char* s = std::getenv("BALNEX_BENCH_SECONDS");
  return s ? std::atof(s) : 3.0;
}

fs::path prepared_folder() {
  const fs::path folder = bench::make_temp_folder("balnex-desks") / "D123456";
  bench::make_code_folder(folder);
  bench::desk_session s(folder);
  s.tx().begin();
  for (int n = 1; n <= first_prescriptions; ++n) bench::append_prescription(*s.areas, n);
  s.tx().commit();
  s.tx().checkpoint();
  return folder;
}

struct desk_result {
  int commits = 0;
  int reapplied = 0;
  double median_ms = 0;
  double p99_ms = 0;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// A desk in a child process: records prescriptions until `until`, then
// tells the parent how it went. Never returns.
[[noreturn]] void desk(const fs::path& folder, int to_parent, int start_fd, double seconds) {
  desk_result r;
  try {
    bench::desk_session s(folder);
    store::work_area& forg = s.areas->area("forg");
    char go;
    if (::read(start_fd, &go, 1) != 1) _exit(3);
    std::vector<double> times;
    const auto until = clock_type::now() + std::chrono::duration<double>(seconds);
    while (clock_type::now() < until) {
      s.tx().begin();
      const int n = static_cast<int>(forg.take_next_value("sorszam", "sorszam"));
      bench::append_prescription(*s.areas, n);
      const auto t0 = clock_type::now();
      const store::commit_outcome o = s.tx().commit();
      times.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - t0).count());
      r.reapplied += o.reapplied;
    }
    r.commits = static_cast<int>(times.size());
    r.median_ms = percentile(times, 0.5);
    r.p99_ms = percentile(times, 0.99);
  } catch (...) {
    r.commits = -1;
  }
  if (::write(to_parent, &r, sizeof r) != sizeof r) _exit(4);
  _exit(0);
}

struct children {
  std::vector<pid_t> pids;
  std::vector<int> from;
  int start[2];
  children() {
    if (::pipe(start) != 0) throw std::runtime_error("pipe failed");
  }
  void fork_desk(const std::function<void(int to_parent)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      body(fds[1]);
      _exit(5);
    }
    ::close(fds[1]);
    pids.push_back(pid);
    from.push_back(fds[0]);
  }
  void go() {
    for (std::size_t i = 0; i < pids.size(); ++i)
      if (::write(start[1], "g", 1) != 1) throw std::runtime_error("pipe write failed");
  }
};

void BM_desks(benchmark::State& state) {
  const int desks = static_cast<int>(state.range(0));
  const double seconds = seconds_to_run();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = prepared_folder();
    children c;
    for (int d = 0; d < desks; ++d)
      c.fork_desk([&](int to_parent) { desk(folder, to_parent, c.start[0], seconds); });
    // Every desk has opened its tables and waits for the word.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    state.ResumeTiming();
    c.go();
    std::vector<desk_result> results(desks);
    for (int d = 0; d < desks; ++d) {
      if (::read(c.from[d], &results[d], sizeof(desk_result)) != sizeof(desk_result) ||
          results[d].commits < 0)
        state.SkipWithError("a desk failed");
      ::waitpid(c.pids[d], nullptr, 0);
      ::close(c.from[d]);
    }
    state.PauseTiming();
    int commits = 0, reapplied = 0;
    double worst_p99 = 0, worst_median = 0;
    for (const auto& r : results) {
      commits += r.commits;
      reapplied += r.reapplied;
      worst_p99 = std::max(worst_p99, r.p99_ms);
      worst_median = std::max(worst_median, r.median_ms);
    }
    state.counters["commits_per_s"] = commits / seconds;
    state.counters["median_ms"] = results[0].median_ms;
    state.counters["p99_ms"] = results[0].p99_ms;
    state.counters["slowest_median_ms"] = worst_median;
    state.counters["slowest_p99_ms"] = worst_p99;
    state.counters["reapplied_share"] = commits ? double(reapplied) / commits : 0;
    fs::remove_all(folder.parent_path());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_desks)->Name("desks")->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kSecond);

// Opening the container and the six tables, `rounds` times, while one
// desk commits (or nobody does).
template <bool busy>
void BM_open(benchmark::State& state) {
  const fs::path folder = prepared_folder();
  children c;
  if (busy) c.fork_desk([&](int to_parent) { desk(folder, to_parent, c.start[0], 1e9); });
  c.go();
  std::vector<double> times;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    {
      bench::desk_session s(folder);
      benchmark::DoNotOptimize(s.table("forg").record_count_with_deleted());
      times.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - t0).count());
      state.SetIterationTime(times.back() / 1000);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  for (pid_t pid : c.pids) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  state.counters["median_ms"] = percentile(times, 0.5);
  state.counters["p99_ms"] = percentile(times, 0.99);
  fs::remove_all(folder.parent_path());
}
BENCHMARK(BM_open<true>)
    ->Name("open_while_committing")
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_open<false>)
    ->Name("open_alone")
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace
