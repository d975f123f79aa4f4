#include "ofApp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#ifndef ONDREL_PARTICLE_LIFETIME
#error "ONDREL_PARTICLE_LIFETIME must be set by the build (2.0f debug, 0.5f release)"
#endif
#ifndef ONDREL_MUSIC_PATH
#error "ONDREL_MUSIC_PATH must be set by the build"
#endif

// ---------------------------------------------------------------- parameters

void Params::setup() {
  const int w = ofGetWidth();
  const float x = static_cast<float>(w / 2);
  const int h = ofGetHeight();
  const float y = static_cast<float>(h / 2);
  emitterCenter = ofVec3f(x, y, 0);
  emitterRadius = 800.0f;
  velocityRadius = 0.0f;
  lifetime = ONDREL_PARTICLE_LIFETIME;
  rotationRate = 500.0f;
  radialForce = 10000.0f;
  spinForce = 1000.0f;
  friction = 0.5f;
}

Params param;

// ------------------------------------------------------------------ particle

ofVec3f randomPointInCircle(float radius) {
  const float distance = ofRandom(0, radius);
  const float angle = ofRandom(0, 6.2831855f);
  const float c = cosf(angle);
  const float s = sinf(angle);
  return ofVec3f(c * distance, s * distance, 0);
}

void Particle::setup() {
  // Zeroed in one memset: value-initialising the array is a float-by-float
  // loop at -Og, and 42 births a frame each clear 32 KiB.
  heldSpectrum.reset(new float[kHeldSpectrumCapacity]);
  std::memset(heldSpectrum.get(), 0, sizeof(float) * kHeldSpectrumCapacity);
  bandCount = 64;
  position = param.emitterCenter + randomPointInCircle(param.emitterRadius);
  velocity = randomPointInCircle(param.velocityRadius);
  age = 0;
  lifetime = param.lifetime;
  alive = true;
}

void Particle::update(float dt) {
  const float* spectrum = ofSoundGetSpectrum(bandCount);
  // Locals, so that the compiler need not reload the storage pointer and the
  // count after every store (a float store might alias them for all it knows
  // at -Og): this loop runs 64 times for each of ~5000 particles a frame.
  float* held = heldSpectrum.get();
  const int bands = bandCount;
  for (int i = 0; i < bands; i++) {
    const float decayed = held[i] * 0.9f;
    held[i] = spectrum[i] > decayed ? spectrum[i] : decayed;
  }
  if (!alive) return;

  velocity.rotate(0, 0, param.rotationRate * dt);

  ofVec3f acc(0, 0, 0);
  ofVec3f d = position - param.emitterCenter;
  const float distance = d.length();
  if (ofInRange(distance, 0, param.emitterRadius)) {
    d.normalize();
    acc += d * param.radialForce;
    acc.x = acc.x - d.y * param.spinForce;
    acc.y = acc.y + d.x * param.spinForce;
  }

  velocity += acc * dt;
  velocity *= 1.0f - param.friction;
  position += velocity * dt;

  age = age + dt;
  if (age >= lifetime) alive = false;
}

void Particle::draw() {
  if (!alive) return;
  const float hue = ofMap(age, 0, lifetime, 128, 255, false);
  ofColor color = ofColor::red;
  color.setHue(hue);
  ofSetColor(color);
  for (int i = 0; i < bandCount; i++) {
    ofDrawCircle(position, heldSpectrum[i] / 2.0f);
  }
}

// --------------------------------------------------------------- application

namespace {

constexpr size_t kPrefetchAhead = 4;

// The 64 levels in use: four cache lines at the start of the particle's block.
inline void prefetchHeldSpectrum(const Particle& p) {
  const char* held = reinterpret_cast<const char*>(p.heldSpectrum.get());
  for (int line = 0; line < 4; line++) __builtin_prefetch(held + 64 * line);
}

}  // namespace

void ofApp::setup() {
  soundPlayer.load(ONDREL_MUSIC_PATH, false);
  soundPlayer.setVolume(0.5f);
  soundPlayer.play();
  soundPlayer.setLoop(true);

  ofSetFrameRate(60);

  const int width = ofGetWidth();
  const int height = ofGetHeight();
  trailBuffer.allocate(width, height, GL_RGB32F, 0);
  trailBuffer.begin(true);
  ofBackground(0, 0, 0, 255);
  trailBuffer.end();

  param.setup();

  trailPersistence = 0.9f;
  previousTime = ofGetElapsedTimef();
  birthRate = 2500;
  birthAccumulator = 0;
}

void ofApp::update() {
  const float now = ofGetElapsedTimef();
  const float dt = ofClamp(now - previousTime, 0, 0.1f);
  previousTime = now;

  // The dead stand together at the front (one lifetime, one clock), but a
  // single stable pass removes them wherever they are, keeping the order.
  particles.erase(std::remove_if(particles.begin(), particles.end(),
                                 [](const Particle& p) { return !p.alive; }),
                  particles.end());

  birthAccumulator = birthAccumulator + dt * birthRate;
  if (birthAccumulator >= 1) {
    const int births = static_cast<int>(birthAccumulator);
    birthAccumulator -= static_cast<float>(births);
    for (int i = 0; i < births; i++) {
      Particle particle;
      particle.setup();
      particles.push_back(std::move(particle));
    }
  }

  // Each held spectrum is a block of its own, 32 KiB from the next: ask for
  // the one a few particles ahead while this one is worked on, or every
  // particle waits for its 256 bytes to come from memory.
  const size_t count = particles.size();
  for (size_t i = 0; i < count; i++) {
    if (i + kPrefetchAhead < count) prefetchHeldSpectrum(particles[i + kPrefetchAhead]);
    particles[i].update(dt);
  }
}

void ofApp::draw() {
  ofBackground(0, 0, 0, 255);

  trailBuffer.begin(true);
  ofEnableAlphaBlending();
  const int fadeAlpha = static_cast<int>((1.0f - trailPersistence) * 255.0f);
  ofSetColor(0, 0, 0, fadeAlpha);
  ofFill();
  // The width is read before the height (an argument list fixes no order).
  const int width = ofGetWidth();
  const int height = ofGetHeight();
  ofRect(0, 0, static_cast<float>(width), static_cast<float>(height));
  ofDisableAlphaBlending();

  ofFill();
  for (size_t i = 0; i < particles.size(); i++) {
    if (i + kPrefetchAhead < particles.size()) prefetchHeldSpectrum(particles[i + kPrefetchAhead]);
    particles[i].draw();
  }
  trailBuffer.end();

  ofSetColor(255, 255, 255);
  trailBuffer.draw(0, 0);
}

// Input and window events are accepted and ignored.
void ofApp::keyPressed(int) {}
void ofApp::keyReleased(int) {}
void ofApp::mouseMoved(int, int) {}
void ofApp::mouseDragged(int, int, int) {}
void ofApp::mousePressed(int, int, int) {}
void ofApp::mouseReleased(int, int, int) {}
void ofApp::mouseEntered(int, int) {}
void ofApp::mouseExited(int, int) {}
void ofApp::windowResized(int, int) {}
void ofApp::dragEvent(ofDragInfo) {}
void ofApp::gotMessage(ofMessage) {}
