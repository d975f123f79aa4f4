// The test build's trace file and slow-exit setting (see app/testing.h).
#include "app/trace.h"

#ifdef ONDREL_TESTING

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace ofdetail::testing {

namespace {

int traceFd() {
  static const int fd = [] {
    const char* path = std::getenv("ONDREL_TEST_TRACE");
    if (path == nullptr || *path == '\0') return -1;
    return ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }();
  return fd;
}

}  // namespace

void trace(const char* format, ...) {
  const int fd = traceFd();
  if (fd < 0) return;
  char line[512];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(line, sizeof line - 1, format, args);
  va_end(args);
  if (length < 0) return;
  if (length > static_cast<int>(sizeof line) - 2) length = sizeof line - 2;
  line[length++] = '\n';
  // One write per line: O_APPEND keeps it whole for a reader polling the file.
  while (::write(fd, line, static_cast<size_t>(length)) < 0 && errno == EINTR) {
  }
}

int slowExitMs() {
  const char* value = std::getenv("ONDREL_TEST_SLOW_EXIT_MS");
  if (value == nullptr) return 0;
  const long ms = std::strtol(value, nullptr, 10);
  if (ms <= 0) return 0;
  return ms > 600000 ? 600000 : static_cast<int>(ms);
}

}  // namespace ofdetail::testing

#endif
