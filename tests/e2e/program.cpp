// Child processes for the end-to-end tests (see program.h).
#include "program.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

// A file that can't be opened reads as empty text, so a trace can be polled before the program has
// created it.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string programPath(const std::string& name) {
  return std::string(ONDREL_BINARY_DIR) + "/src/" + name;
}

bool haveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

// Returns what the command wrote to standard output. The status is optional: it receives the exit
// code, or -1 if the pipe couldn't be opened or the shell didn't exit normally.
std::string shell(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    if (status) *status = -1;
    return output;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int rc = pclose(pipe);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return output;
}

// The search runs at least once, even with a zero timeout. Running out of time gives an empty
// string.
std::string findWindowOf(pid_t pid, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    // One search at a time, retried: xdotool gives up on the whole search when
    // another test's window vanishes under it.
    std::string ids = shell("xdotool search --onlyvisible --pid " + std::to_string(pid) +
                            " 2>/dev/null");
    // xdotool prints one id per line; the first is taken.
    if (!ids.empty()) return ids.substr(0, ids.find('\n'));
    std::this_thread::sleep_for(milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::string();
}

// Delivers a press and a release straight to the window, so the result doesn't depend on which
// window has the focus. True means both events were sent, not that the program has handled them.
bool sendKey(const std::string& windowId, const std::string& keysym) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  // Base 0 accepts both decimal and 0x-prefixed ids; text that is no number throws.
  const Window window = std::stoul(windowId, nullptr, 0);
  const KeySym sym = XStringToKeysym(keysym.c_str());
  // An unknown key name, or one without a key on this keyboard, yields code 0, and nothing is
  // sent.
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
  bool sent = code != 0;
  for (int type : {KeyPress, KeyRelease}) {
    if (!sent) break;
    XEvent event{};
    event.xkey.type = type;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.x = event.xkey.y = 1;
    event.xkey.same_screen = True;
    event.xkey.keycode = code;
    sent = XSendEvent(display, window, True,
                      type == KeyPress ? KeyPressMask : KeyReleaseMask, &event) != 0;
  }
  // Waits until the server has processed the events before the connection closes.
  XSync(display, False);
  XCloseDisplay(display);
  return sent;
}

// Starts the program in a fresh directory that holds its output and trace. The paths are built
// before the fork, so the child only has to use them.
Program::Program(const std::string& name, ProgramOptions options) {
  // Inside the build tree: a run killed before its clean-up leaves nothing
  // elsewhere on the machine.
  std::string dirTemplate = std::string(ONDREL_BINARY_DIR) + "/tests/e2e/run-XXXXXX";
  if (mkdtemp(dirTemplate.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed for " << dirTemplate;
    return;
  }
  dir_ = dirTemplate;
  // Another user must be able to write its trace here.
  if (options.runAsUid >= 0) chmod(dir_.c_str(), 0777);
  const std::string path = programPath(name);
  const std::string outPath = dir_ + "/stdout";
  const std::string errPath = dir_ + "/stderr";
  const std::string tracePath = dir_ + "/trace";

  // Taken before the fork: if the test dies before the child's prctl call takes effect, no death
  // signal comes, but the child then sees a different parent and quits.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) {
    ADD_FAILURE() << "fork failed";
    return;
  }
  if (pid_ == 0) {
    // Child: only async-signal-safe-ish, allocation-light steps from here on.
    // If the test dies without its destructors (a ctest timeout kills it), the
    // program must not outlive it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(125);
    setpgid(0, 0);  // its own group: keyboard signals to the test don't reach it
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT/SIGABRT endings leave no core files
    // A signal mask survives exec, so signals blocked in the test would stay blocked in the
    // program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (options.withoutDisplay) {
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
    }
    // Settings inherited from the test's own environment are dropped first, and the caller's
    // entries are applied last, so they win over the trace path.
    unsetenv("ONDREL_TEST_TRACE");
    unsetenv("ONDREL_TEST_SLOW_EXIT_MS");
    if (options.trace) setenv("ONDREL_TEST_TRACE", tracePath.c_str(), 1);
    for (const auto& [key, value] : options.env) setenv(key.c_str(), value.c_str(), 1);
    if (options.runAsUid >= 0) {
      // Groups go before the user id, because after setuid the process no longer has the privilege
      // to change them.
      if (setgroups(0, nullptr) != 0 || setgid(gid_t(options.runAsGid)) != 0 ||
          setuid(uid_t(options.runAsUid)) != 0) {
        _exit(124);
      }
    }
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    // Reached only if exec failed; the test then sees exit code 127.
    _exit(127);
  }
}

// The child is killed and reaped before its files are removed, so it can't write them again.
Program::~Program() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (!dir_.empty()) {
    for (const char* file : {"/stdout", "/stderr", "/trace"}) unlink((dir_ + file).c_str());
    rmdir(dir_.c_str());
  }
}

bool Program::running() {
  // Once reaped, the pid may belong to another process, so it is never waited for again; the saved
  // status answers later questions.
  if (pid_ <= 0 || reaped_) return false;
  const pid_t r = waitpid(pid_, &status_, WNOHANG);
  if (r == pid_) reaped_ = true;
  return !reaped_;
}

bool Program::waitExit(milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
  // False if the program never started.
  return reaped_;
}

bool Program::exitedNormally() const { return reaped_ && WIFEXITED(status_); }
// For a program ended by SIGTERM this gives -1, and termSignal() gives 15.
int Program::exitCode() const { return exitedNormally() ? WEXITSTATUS(status_) : -1; }
int Program::termSignal() const { return reaped_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

std::string Program::out() const { return readFile(dir_ + "/stdout"); }
std::string Program::err() const { return readFile(dir_ + "/stderr"); }

std::vector<std::string> Program::trace() const {
  std::vector<std::string> lines;
  std::istringstream text(readFile(dir_ + "/trace"));
  std::string line;
  // A line still being written has no newline yet; it is read next time.
  while (std::getline(text, line)) {
    // With "frame 1", a newline and then "fra" in the file, only "frame 1" is returned.
    if (text.eof()) break;
    lines.push_back(line);
  }
  return lines;
}

std::optional<std::string> Program::waitForTrace(const std::string& prefix,
                                                 milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::vector<std::string> lines = trace();
    const int at = findLine(lines, prefix);
    if (at >= 0) return lines[at];
    // Gives up as soon as the program has ended, without sitting out the timeout.
    if (!running() || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(milliseconds(5));
  }
}

bool Program::waitUntil(const std::function<bool(const std::vector<std::string>&)>& done,
                        milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done(trace())) return true;
    // One last read catches lines written since the check above.
    if (!running() || std::chrono::steady_clock::now() >= deadline) return done(trace());
    std::this_thread::sleep_for(milliseconds(5));
  }
}

std::string Program::windowId(milliseconds timeout) {
  const std::optional<std::string> line = waitForTrace("window ", timeout);
  // Skips the seven characters of "window " to leave the id.
  return line ? line->substr(7) : std::string();
}

// Matches only at the start of a line, from index `from` inclusive. A trailing space in the prefix
// matters: "frame 3 " doesn't match "frame 30 ".
int findLine(const std::vector<std::string>& lines, const std::string& prefix, int from) {
  for (int i = from; i < static_cast<int>(lines.size()); i++) {
    if (lines[i].compare(0, prefix.size(), prefix) == 0) return i;
  }
  return -1;
}

}  // namespace e2e
