// The console logger.
//
// A line is "[" level "] " module ": " message, the level padded to seven
// characters ("[ error ] "). Notices and warnings go to standard output, errors
// and fatal errors to standard error; lines below the current level (verbose, by
// default) are dropped. Each line is written whole and flushed at once, from any
// thread. Not for use from signal handlers or the audio callback (it locks and
// allocates).
#pragma once

#include <string>

enum ofLogLevel {
  OF_LOG_VERBOSE,
  OF_LOG_NOTICE,
  OF_LOG_WARNING,
  OF_LOG_ERROR,
  OF_LOG_FATAL_ERROR,
  OF_LOG_SILENT
};

void ofSetLogLevel(ofLogLevel level);
ofLogLevel ofGetLogLevel();

void ofLog(ofLogLevel level, const std::string& module, const std::string& message);
inline void ofLogVerbose(const std::string& module, const std::string& message) {
  ofLog(OF_LOG_VERBOSE, module, message);
}
inline void ofLogNotice(const std::string& module, const std::string& message) {
  ofLog(OF_LOG_NOTICE, module, message);
}
inline void ofLogWarning(const std::string& module, const std::string& message) {
  ofLog(OF_LOG_WARNING, module, message);
}
inline void ofLogError(const std::string& module, const std::string& message) {
  ofLog(OF_LOG_ERROR, module, message);
}

namespace ofdetail {
// The full line for a message, without the trailing newline.
std::string formatLogLine(ofLogLevel level, const std::string& module,
                          const std::string& message);
}  // namespace ofdetail
