// The visualiser: a stream of short-lived particles, each sized by its own
// peak-held copy of the music's spectrum and coloured by its age, drawn into a
// floating-point buffer that fades a little every frame so they leave trails.
//
// Everything here runs on the main thread, called by the toolkit's frame loop.
#pragma once

#include <memory>
#include <vector>

#include "ofMain.h"

// One particle. Move-only: its held spectrum lives outside the record and goes
// with it when the particle list grows or closes up.
class Particle {
 public:
  // Room for the largest band count the spectrum source serves.
  static constexpr int kHeldSpectrumCapacity = 8192;

  Particle() = default;

  void setup();
  void update(float dt);
  void draw();

  ofVec3f position;  // window pixels
  ofVec3f velocity;  // pixels per second
  float age;         // seconds since birth
  float lifetime;    // seconds; the age at which it dies
  bool alive = false;
  std::unique_ptr<float[]> heldSpectrum;  // kHeldSpectrumCapacity levels
  int bandCount;                          // leading entries in use (64)
};

// The particle system's parameters, filled in once after the window exists.
class Params {
 public:
  Params() {}
  void setup();

  ofVec3f emitterCenter;  // window pixels
  float emitterRadius;    // pixels: birth radius and force zone
  float velocityRadius;   // pixels per second
  float lifetime;         // seconds
  float rotationRate;     // degrees per second
  float radialForce;      // pixels per second squared, outwards
  float spinForce;        // pixels per second squared, about the centre
  float friction;         // share of the velocity removed per update
};

extern Params param;

// A point in the plane z = 0 at a uniform angle and a uniform distance below
// the radius from the origin.
ofVec3f randomPointInCircle(float radius);

class ofApp : public ofBaseApp {
 public:
  // No constructor of its own: created value-initialised, the floats read 0
  // until setup() runs.
  ~ofApp() override {}

  void setup() override;
  void update() override;
  void draw() override;

  void keyPressed(int key) override;
  void keyReleased(int key) override;
  void mouseMoved(int x, int y) override;
  void mouseDragged(int x, int y, int button) override;
  void mousePressed(int x, int y, int button) override;
  void mouseReleased(int x, int y, int button) override;
  void mouseEntered(int x, int y) override;
  void mouseExited(int x, int y) override;
  void windowResized(int w, int h) override;
  void dragEvent(ofDragInfo dragInfo) override;
  void gotMessage(ofMessage msg) override;

  ofSoundPlayer soundPlayer;
  std::vector<Particle> particles;  // birth order, oldest first
  float birthRate;                  // particles per second
  float birthAccumulator;           // births owed, in [0, 1) between updates
  ofFbo trailBuffer;
  float trailPersistence;  // share of the trail picture kept per frame
  float previousTime;      // clock reading of the previous update, seconds
};
