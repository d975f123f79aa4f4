// Helpers for the reliability tests: how much CPU each thread of a running
// program uses (from /proc), fresh scratch folders in the build tree that
// another user can enter, and reading frame times back out of a trace.
//
// Test main thread only. A process or thread that goes away while it is being
// sampled simply drops out of the figures.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace reliability {

// CPU used by one thread over a sampled interval, in per cent of one core.
struct ThreadUse {
  int tid = 0;
  std::string name;  // the kernel's thread name (comm)
  double percent = 0;
};

struct CpuUse {
  double totalPercent = 0;        // the whole process, % of one core
  std::vector<ThreadUse> threads;  // every thread that lived through the interval
  // The busiest thread whose name starts with none of the given prefixes.
  const ThreadUse* busiestExcept(const std::vector<std::string>& prefixes,
                                 int excludeTid) const;
  std::string describe() const;  // "main 12.0%, llvmpipe-0 3.1%, ..."
};

// Samples the threads of `pid` twice, `interval` apart.
CpuUse measureCpu(pid_t pid, std::chrono::milliseconds interval);

// A new empty folder <build>/tests/reliability/<tag>-XXXXXX, mode 0755.
std::string scratchDir(const std::string& tag);

// The t= values (ns) of the "frame <n> t=<ns>" lines, in order.
std::vector<long long> frameTimes(const std::vector<std::string>& trace);

// Nearest-rank percentile (p in [0, 100]) of a copy of `values`; 0 if empty.
double percentile(std::vector<double> values, double p);

}  // namespace reliability
