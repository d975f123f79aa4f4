// Scalar helpers: random numbers, clamping, mapping and range tests.
//
// Pure single-precision functions except ofRandom, which draws from the C
// library's generator and so belongs to the main thread. None of them fails.
#pragma once

// One rand() per call, also for a zero range (which gives exactly lo); uniform
// between lo = min(a,b) and hi = max(a,b), below hi whenever hi > 0. For hi <= 0
// the fixed formula can give hi itself or a little above it.
float ofRandom(float a, float b);
// Below lower gives lower; else above upper gives upper; else the value (NaN passes).
float ofClamp(float value, float lower, float upper);
// Linear map; a input range narrower than FLT_EPSILON gives outputMin.
float ofMap(float value, float inputMin, float inputMax, float outputMin, float outputMax,
            bool clamp = false);
// lower <= value <= upper; false for NaN.
bool ofInRange(float value, float lower, float upper);
