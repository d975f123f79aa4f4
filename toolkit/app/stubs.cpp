// TEMPORARY placeholders so the programs link while the window layer is
// written; to be deleted by whoever implements toolkit/app and toolkit/log.
#include "app/ofAppRunner.h"
#include "log/ofLog.h"
void ofSetupOpenGL(int, int, ofWindowMode) {}
int ofRunApp(ofBaseApp* app) { delete app; return 0; }
void ofSetFrameRate(int) {}
int ofGetWidth() { return 1024; }
int ofGetHeight() { return 768; }
float ofGetElapsedTimef() { return 0; }
void ofSetLogLevel(ofLogLevel) {}
ofLogLevel ofGetLogLevel() { return OF_LOG_NOTICE; }
void ofLog(ofLogLevel, const std::string&, const std::string&) {}
