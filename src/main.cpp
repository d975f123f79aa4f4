#include "ofApp.h"

int main() {
  ofSetupOpenGL(1024, 768, OF_WINDOW);
  // Value-initialised: ofApp has no constructor of its own, so its floats start at 0.
  ofRunApp(new ofApp());
  return 0;
}
