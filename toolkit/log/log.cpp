// The console logger behind ofLog: one whole line per call, flushed at once so
// lines from the program and from a crash or a kill never come out half-written
// or out of order relative to the other stream.
#include <atomic>
#include <cstdio>
#include <mutex>

#include "log/ofLog.h"

namespace {

std::atomic<int> g_level{OF_LOG_NOTICE};
// Callers may log from more than one thread (decoder errors, library callbacks);
// the lock keeps each line whole.
std::mutex g_writeMutex;

// Seven characters each, the odd space of a short word on the right.
const char* levelLabel(ofLogLevel level) {
  switch (level) {
    case OF_LOG_VERBOSE: return "verbose";
    case OF_LOG_NOTICE: return "notice ";
    case OF_LOG_WARNING: return "warning";
    case OF_LOG_ERROR: return " error ";
    case OF_LOG_FATAL_ERROR: return " fatal ";
    case OF_LOG_SILENT: break;
  }
  return "silent ";
}

}  // namespace

void ofSetLogLevel(ofLogLevel level) { g_level.store(level, std::memory_order_relaxed); }

ofLogLevel ofGetLogLevel() {
  return static_cast<ofLogLevel>(g_level.load(std::memory_order_relaxed));
}

namespace ofdetail {

std::string formatLogLine(ofLogLevel level, const std::string& module,
                          const std::string& message) {
  std::string line;
  line.reserve(12 + module.size() + message.size());
  line += '[';
  line += levelLabel(level);
  line += "] ";
  line += module;
  line += ": ";
  line += message;
  return line;
}

}  // namespace ofdetail

void ofLog(ofLogLevel level, const std::string& module, const std::string& message) {
  // SILENT is a threshold, not a level a line can carry.
  if (level < OF_LOG_VERBOSE || level >= OF_LOG_SILENT) return;
  if (level < ofGetLogLevel()) return;

  std::string line = ofdetail::formatLogLine(level, module, message);
  line += '\n';
  FILE* stream = level >= OF_LOG_ERROR ? stderr : stdout;

  std::lock_guard<std::mutex> lock(g_writeMutex);
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}
