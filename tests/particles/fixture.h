// Shared set-up for the application tests: a window size and a spectrum the
// tests choose, through the toolkit's test hooks, and the parameters filled in.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/testing.h"
#include "ofApp.h"
#include "sound/testing.h"

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ofdetail::testing::setWindowSize(1024, 768);
    param.setup();
    spectrum.assign(64, 0.0f);
    spectrumRequests = 0;
    ofdetail::testing::setSpectrumSource([this](float* levels, int nBands) {
      spectrumRequests++;
      for (int i = 0; i < nBands && i < static_cast<int>(spectrum.size()); i++) {
        levels[i] = spectrum[i];
      }
    });
  }
  void TearDown() override {
    ofdetail::testing::setSpectrumSource({});
    ofdetail::testing::setElapsedTime(-1);
  }

  // A living particle as birth leaves it, then placed where the test wants it.
  static Particle bornAt(const ofVec3f& position, const ofVec3f& velocity) {
    Particle p;
    p.setup();
    p.position = position;
    p.velocity = velocity;
    return p;
  }

  std::vector<float> spectrum;  // levels the next requests return
  int spectrumRequests = 0;
};
