// Log lines come out in the "[ level ] module: message" format, notices and
// warnings on standard output, errors on standard error, each flushed as it is
// written, and only at or above the current level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "log/ofLog.h"

namespace {

// Points file descriptors 1 and 2 at temporary files for the life of the object.
// The files are read through the descriptors, without flushing stdio here, so a
// line the logger left in a buffer would not be seen.
class CapturedStreams {
 public:
  CapturedStreams() {
    std::fflush(stdout);
    std::fflush(stderr);
    savedOut_ = dup(1);
    savedErr_ = dup(2);
    out_ = std::tmpfile();
    err_ = std::tmpfile();
    dup2(fileno(out_), 1);
    dup2(fileno(err_), 2);
  }
  ~CapturedStreams() {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut_, 1);
    dup2(savedErr_, 2);
    close(savedOut_);
    close(savedErr_);
    std::fclose(out_);
    std::fclose(err_);
  }
  std::string out() const { return contents(out_); }
  std::string err() const { return contents(err_); }

 private:
  static std::string contents(FILE* f) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(fileno(f), buffer, sizeof buffer, at)) > 0; at += n) {
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }
  int savedOut_, savedErr_;
  FILE* out_;
  FILE* err_;
};

class LogTest : public ::testing::Test {
 protected:
  void TearDown() override { ofSetLogLevel(OF_LOG_NOTICE); }
};

TEST_F(LogTest, LevelIsPaddedToSevenCharactersWithTheOddSpaceOnTheRight) {
  struct Case {
    ofLogLevel level;
    const char* line;
  } cases[] = {
      {OF_LOG_VERBOSE, "[verbose] mod: text"},
      {OF_LOG_NOTICE, "[notice ] mod: text"},
      {OF_LOG_WARNING, "[warning] mod: text"},
      {OF_LOG_ERROR, "[ error ] mod: text"},
      {OF_LOG_FATAL_ERROR, "[ fatal ] mod: text"},
  };
  for (const Case& c : cases) EXPECT_EQ(ofdetail::formatLogLine(c.level, "mod", "text"), c.line);

  EXPECT_EQ(ofdetail::formatLogLine(OF_LOG_ERROR, "ofFmodSoundPlayer",
                                    "loadSound(): could not load \"/Users/user/Desktop/hammer.mp3\""),
            "[ error ] ofFmodSoundPlayer: loadSound(): could not load "
            "\"/Users/user/Desktop/hammer.mp3\"");
}

TEST_F(LogTest, DefaultLevelIsNotice) { EXPECT_EQ(ofGetLogLevel(), OF_LOG_NOTICE); }

TEST_F(LogTest, EachLevelReachesItsStreamAsOneFlushedLine) {
  struct Case {
    ofLogLevel level;
    const char* out;
    const char* err;
  } cases[] = {
      {OF_LOG_VERBOSE, "", ""},  // hidden at the default level
      {OF_LOG_NOTICE, "[notice ] m: hello\n", ""},
      {OF_LOG_WARNING, "[warning] m: hello\n", ""},
      {OF_LOG_ERROR, "", "[ error ] m: hello\n"},
      {OF_LOG_FATAL_ERROR, "", "[ fatal ] m: hello\n"},
  };
  for (const Case& c : cases) {
    CapturedStreams streams;
    ofLog(c.level, "m", "hello");
    EXPECT_EQ(streams.out(), c.out) << "level " << c.level;
    EXPECT_EQ(streams.err(), c.err) << "level " << c.level;
  }
}

TEST_F(LogTest, InterleavedLinesKeepTheirOrderPerStream) {
  CapturedStreams streams;
  ofLogNotice("a", "1");
  ofLogError("b", "2");
  ofLogWarning("c", "3");
  ofLogError("d", "4");
  EXPECT_EQ(streams.out(), "[notice ] a: 1\n[warning] c: 3\n");
  EXPECT_EQ(streams.err(), "[ error ] b: 2\n[ error ] d: 4\n");
}

TEST_F(LogTest, OnlyLinesAtOrAboveTheLevelAreWritten) {
  struct Case {
    ofLogLevel threshold;
    const char* out;
    const char* err;
  } cases[] = {
      {OF_LOG_VERBOSE, "[verbose] m: v\n[notice ] m: n\n[warning] m: w\n",
       "[ error ] m: e\n[ fatal ] m: f\n"},
      {OF_LOG_WARNING, "[warning] m: w\n", "[ error ] m: e\n[ fatal ] m: f\n"},
      {OF_LOG_FATAL_ERROR, "", "[ fatal ] m: f\n"},
      {OF_LOG_SILENT, "", ""},
  };
  for (const Case& c : cases) {
    ofSetLogLevel(c.threshold);
    EXPECT_EQ(ofGetLogLevel(), c.threshold);
    CapturedStreams streams;
    ofLogVerbose("m", "v");
    ofLogNotice("m", "n");
    ofLogWarning("m", "w");
    ofLogError("m", "e");
    ofLog(OF_LOG_FATAL_ERROR, "m", "f");
    ofLog(OF_LOG_SILENT, "m", "s");  // a threshold, never a line
    EXPECT_EQ(streams.out(), c.out) << "threshold " << c.threshold;
    EXPECT_EQ(streams.err(), c.err) << "threshold " << c.threshold;
  }
}

}  // namespace
