// Scalar helpers: random numbers, clamping, mapping and range tests.
#pragma once

// One rand() per call; uniform in [min(a,b), max(a,b)), exactly lo for a zero range.
float ofRandom(float a, float b);
// Below lower gives lower; else above upper gives upper; else the value (NaN passes).
float ofClamp(float value, float lower, float upper);
// Linear map; a input range narrower than FLT_EPSILON gives outputMin.
float ofMap(float value, float inputMin, float inputMax, float outputMin, float outputMax,
            bool clamp = false);
// lower <= value <= upper; false for NaN.
bool ofInRange(float value, float lower, float upper);
