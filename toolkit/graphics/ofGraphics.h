// Immediate-mode drawing on the current target (the window or a bound ofFbo).
//
// Shapes are gathered into a vertex batch and reach GL when state that affects
// them changes or a target is finished; the picture is as if each call drew at
// once (see graphics/batch.h for what is merged or dropped and when GL sees
// it). Main thread only, with the GL context current; calls made without a
// context change the style and draw nothing. Nothing here reports errors.
#pragma once

#include "math/ofColor.h"
#include "math/ofVec3f.h"

void ofBackground(int r, int g, int b, int a = 255);
void ofSetColor(const ofColor& color);
void ofSetColor(int r, int g, int b);
void ofSetColor(int r, int g, int b, int a);
void ofFill();
void ofNoFill();
void ofEnableAlphaBlending();
void ofDisableAlphaBlending();
void ofRect(float x, float y, float w, float h);
void ofDrawRectangle(float x, float y, float w, float h);
void ofDrawCircle(const ofVec3f& center, float radius);
void ofDrawCircle(float x, float y, float radius);
