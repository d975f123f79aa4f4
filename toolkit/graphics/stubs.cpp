// TEMPORARY placeholders so the programs link while drawing is written; to be
// deleted by whoever implements toolkit/graphics.
#include "graphics/ofFbo.h"
#include "graphics/ofGraphics.h"
#include "graphics/renderer.h"
void ofBackground(int, int, int, int) {}
void ofSetColor(const ofColor&) {}
void ofSetColor(int, int, int) {}
void ofSetColor(int, int, int, int) {}
void ofFill() {}
void ofNoFill() {}
void ofEnableAlphaBlending() {}
void ofDisableAlphaBlending() {}
void ofRect(float, float, float, float) {}
void ofDrawRectangle(float, float, float, float) {}
void ofDrawCircle(const ofVec3f&, float) {}
void ofDrawCircle(float, float, float) {}
ofFbo::~ofFbo() {}
void ofFbo::allocate(int, int, int, int) {}
void ofFbo::begin(bool) {}
void ofFbo::end() {}
void ofFbo::draw(float, float) {}
void ofFbo::release() {}
namespace ofdetail {
void rendererSetup(int, int) {}
void rendererBeginFrame(int, int) {}
void rendererEndFrame() {}
void rendererContextLost() {}
}  // namespace ofdetail
