// The application's drawing calls: style setters and shapes on the current
// target, all through the renderer (and so through the shape batch).
#include "graphics/gl_renderer.h"
#include "graphics/ofGraphics.h"

using ofdetail::renderer;

// Earlier shapes are flushed first. In the window the clear then only waits, and a later one
// replaces it; in a bound ofFbo, colour and depth are cleared at once.
void ofBackground(int r, int g, int b, int a) {
  renderer().background(ofColor(static_cast<float>(r), static_cast<float>(g),
                                static_cast<float>(b), static_cast<float>(a)));
}

void ofSetColor(const ofColor& color) { renderer().setColor(color); }

// Alpha 255 becomes exactly 1.0 in setColor, which drawRectTexture requires before it drops
// blending for an opaque copy.
void ofSetColor(int r, int g, int b) { ofSetColor(r, g, b, 255); }

void ofSetColor(int r, int g, int b, int a) {
  renderer().setColor(ofColor(static_cast<float>(r), static_cast<float>(g),
                              static_cast<float>(b), static_cast<float>(a)));
}

void ofFill() { renderer().setFill(true); }
void ofNoFill() { renderer().setFill(false); }

void ofEnableAlphaBlending() { renderer().setBlendMode(ofdetail::BlendMode::Alpha); }
void ofDisableAlphaBlending() { renderer().setBlendMode(ofdetail::BlendMode::Disabled); }

// The style's rectMode decides what x and y mean: in Center mode, x = 10 with w = 4 spans 8 to 12.
void ofRect(float x, float y, float w, float h) { renderer().drawRect(x, y, w, h); }
void ofDrawRectangle(float x, float y, float w, float h) { renderer().drawRect(x, y, w, h); }

// With the depth test off, z does not order shapes, but the pixel view clips z outside -1..1.
void ofDrawCircle(const ofVec3f& center, float radius) {
  renderer().drawCircle(center.x, center.y, center.z, radius);
}

void ofDrawCircle(float x, float y, float radius) { renderer().drawCircle(x, y, 0, radius); }
