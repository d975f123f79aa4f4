// Internals of the math helpers that tests reach directly: the pure part of
// ofRandom, so the formula can be checked at draws rand() seldom returns.
//
// Pure functions, any thread; nothing here fails.
#pragma once

namespace ofdetail {

// ofRandom(a, b) for a given rand() result `draw` (0 .. 2^31 - 1).
float randomFromDraw(int draw, float a, float b);

}  // namespace ofdetail
