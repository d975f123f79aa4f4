/*
 * Turns two readings of the kernel's per-thread tick counters into CPU percentages, and makes
 * scratch folders and timing figures for tests. measureCpu drives the sampling: sampleThreads
 * walks the process's task directory, readThread parses one stat file, and the two maps are
 * matched by thread id. The query methods on CpuUse then work on that finished result. The
 * remaining functions stand alone and share no state.
 */
#include "support.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace reliability {

namespace {

struct Sample {
  std::string name;
  long long ticks = 0;
};

// utime + stime of one thread; the name sits in parentheses and may hold
// spaces, so the fields are counted from the last ')'.
bool readThread(const std::string& statPath, Sample* out) {
  std::ifstream in(statPath);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t open = text.find('(');
  const size_t close = text.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return false;
  out->name = text.substr(open + 1, close - open - 1);
  // Skips the parenthesis and the space after it, so the first field read is number 3.
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int i = 3; i <= 15 && rest >> field; i++) {
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) stime = std::atoll(field.c_str());
  }
  out->ticks = utime + stime;
  return true;
}

std::map<int, Sample> sampleThreads(pid_t pid) {
  std::map<int, Sample> samples;
  const std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(taskDir.c_str());
  if (dir == nullptr) return samples;
  while (dirent* entry = readdir(dir)) {
    const int tid = std::atoi(entry->d_name);
    // The "." and ".." entries convert to 0 and are dropped here.
    if (tid <= 0) continue;
    Sample s;
    // A thread that exits after being listed leaves no stat text to parse, so readThread returns
    // false and it is left out.
    if (readThread(taskDir + "/" + entry->d_name + "/stat", &s)) samples[tid] = s;
  }
  closedir(dir);
  return samples;
}

}  // namespace

// The result points into threads, so it lasts only while that vector is unchanged; it is null when
// every thread is excluded. On a tie the earlier thread wins.
const ThreadUse* CpuUse::busiestExcept(const std::vector<std::string>& prefixes,
                                       int excludeTid) const {
  const ThreadUse* best = nullptr;
  for (const ThreadUse& t : threads) {
    if (t.tid == excludeTid) continue;
    bool skip = false;
    for (const std::string& p : prefixes) skip = skip || t.name.compare(0, p.size(), p) == 0;
    if (!skip && (best == nullptr || t.percent > best->percent)) best = &t;
  }
  return best;
}

std::string CpuUse::describe() const {
  std::ostringstream text;
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.1f%%", totalPercent);
  text << "total " << figure;
  for (const ThreadUse& t : threads) {
    std::snprintf(figure, sizeof figure, "%.1f%%", t.percent);
    text << ", " << t.name << "[" << t.tid << "] " << figure;
  }
  return text.str();
}

CpuUse measureCpu(pid_t pid, std::chrono::milliseconds interval) {
  const auto start = std::chrono::steady_clock::now();
  const std::map<int, Sample> before = sampleThreads(pid);
  std::this_thread::sleep_for(interval);
  const std::map<int, Sample> after = sampleThreads(pid);
  // Divides by measured time, since the sleep can overrun: 30 ticks at 100 per second over 0.5 s
  // is 60%.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
  CpuUse use;
  for (const auto& [tid, a] : after) {
    const auto b = before.find(tid);
    // A thread born during the interval has no baseline to subtract, so the total omits it too.
    if (b == before.end()) continue;
    ThreadUse t;
    t.tid = tid;
    t.name = a.name;
    t.percent = 100.0 * double(a.ticks - b->second.ticks) / ticksPerSecond / seconds;
    use.totalPercent += t.percent;
    use.threads.push_back(t);
  }
  return use;
}

std::string scratchDir(const std::string& tag) {
  const std::string parent = std::string(ONDREL_BINARY_DIR) + "/tests/reliability";
  mkdir(parent.c_str(), 0755);
  std::string path = parent + "/" + tag + "-XXXXXX";
  // mkdtemp fills in the X's within path itself and creates the folder with mode 0700, hence the
  // chmod after it.
  if (mkdtemp(path.data()) == nullptr) return std::string();
  chmod(path.c_str(), 0755);
  return path;
}

std::vector<long long> frameTimes(const std::vector<std::string>& trace) {
  std::vector<long long> times;
  for (const std::string& line : trace) {
    long long n = 0, t = 0;
    if (std::sscanf(line.c_str(), "frame %lld t=%lld", &n, &t) == 2) times.push_back(t);
  }
  return times;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Ten values at p = 95 give ceil(9.5) = 10, the largest; p = 0 gives rank 0, raised to 1 so the
  // index cannot wrap.
  size_t rank = size_t(std::ceil(p / 100.0 * double(values.size())));
  if (rank < 1) rank = 1;
  return values[std::min(rank, values.size()) - 1];
}

}  // namespace reliability
