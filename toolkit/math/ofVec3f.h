// Three-float vector, component by component in single precision.
//
// A plain value type, any thread. Nothing fails: NaN and infinities pass
// through the arithmetic as IEEE single precision says.
#pragma once

class ofVec3f {
 public:
  float x = 0, y = 0, z = 0;

  ofVec3f() = default;
  ofVec3f(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}

  ofVec3f operator+(const ofVec3f& v) const { return {x + v.x, y + v.y, z + v.z}; }
  ofVec3f operator-(const ofVec3f& v) const { return {x - v.x, y - v.y, z - v.z}; }
  ofVec3f operator*(float k) const { return {x * k, y * k, z * k}; }
  ofVec3f& operator+=(const ofVec3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
  ofVec3f& operator-=(const ofVec3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
  ofVec3f& operator*=(float k) { x *= k; y *= k; z *= k; return *this; }
  bool operator==(const ofVec3f& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const ofVec3f& v) const { return !(*this == v); }

  // sqrtf((x*x + y*y) + z*z), in that order.
  float length() const;
  // Divides each component by the length when it is above 0; else unchanged.
  ofVec3f& normalize();
  // Euler turn by ax, ay, az degrees (radians through the double constant
  // pi/180, cos and sin in double precision, each rounded to float).
  ofVec3f& rotate(float ax, float ay, float az);
};
