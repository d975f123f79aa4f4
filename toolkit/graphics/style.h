// The renderer's drawing style: everything a shape call takes from the current
// state, and what ofFbo::end() puts back whole after drawing into a buffer.
//
// Plain data, owned by the renderer on the main thread; nothing here fails.
#pragma once

#include "math/ofColor.h"

namespace ofdetail {

enum class BlendMode { Disabled, Alpha };
enum class RectMode { Corner, Center };
enum class WindingMode { OddEven, NonZero, Positive, Negative, AbsGeqTwo };

struct Style {
  ofColor color{255, 255, 255, 255};
  // Clear colour of the window before each frame until ofBackground sets one.
  ofColor background{200, 200, 200, 255};
  bool fill = true;
  BlendMode blendMode = BlendMode::Alpha;
  int circleResolution = 20;  // polygon sides per circle
  RectMode rectMode = RectMode::Corner;
  float lineWidth = 1.0f;  // pixels
  int curveResolution = 20;
  WindingMode windingMode = WindingMode::OddEven;
};

// The toolkit's start-up style: opaque white, filling, alpha blending, 20-gons.
Style defaultStyle();

}  // namespace ofdetail
