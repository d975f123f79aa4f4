// TEMPORARY placeholders so the programs link while the math is written; to be
// deleted by whoever implements toolkit/math.
#include "math/ofColor.h"
#include "math/ofMath.h"
#include "math/ofVec3f.h"
float ofVec3f::length() const { return 0; }
// Leaves the vector unchanged and returns it, so chained calls still compile and run.
ofVec3f& ofVec3f::normalize() { return *this; }
ofVec3f& ofVec3f::rotate(float, float, float) { return *this; }
// Never calls rand(), so the generator's sequence doesn't advance here.
float ofRandom(float a, float) { return a; }
float ofClamp(float v, float, float) { return v; }
float ofMap(float, float, float, float outMin, float, bool) { return outMin; }
bool ofInRange(float, float, float) { return false; }
template <typename T> ofColor_<T>::ofColor_(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
template <typename T> void ofColor_<T>::setHue(float) {}
template <typename T> void ofColor_<T>::setHsb(float, float, float, float) {}
template <typename T> void ofColor_<T>::getHsb(float&, float&, float&) const {}
template <typename T> const ofColor_<T> ofColor_<T>::red(255, 0, 0, 255);
// The member templates are defined in this .cpp and the header declares the instantiation extern,
// so this line is what emits the symbols that other files link against.
template class ofColor_<unsigned char>;
