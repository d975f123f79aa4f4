// The fixed-function GL 2.1 renderer behind the of... drawing calls: the
// current style and its saved copies, the current view, the shape batch and
// the GL state that mirrors them. Internal to toolkit/graphics; this header
// pulls in no GL so the shape calls can use it.
//
// The batch reaches GL as one stream-buffer upload and one glDrawElements per
// command, with flat shading (each shape has one colour, so the pixels are
// those of smooth shading), and each flush hands its commands to the driver
// at once (glFlush) so a software rasteriser works while the next batch is
// built. A texture copy that covers the target exactly at 1:1 samples with a
// nearest-filter sampler object (the same bytes as the texture's linear
// filter there), and an opaque copy is drawn without blending (the same bytes
// as blending it); see drawRectTexture.
//
// A clear of the window is issued when something is first drawn there, or at
// the frame's end, leaving out what could change no value: the colour when
// that draw is an unblended copy over the whole window (it replaces every
// sample), the depth while it still holds the clear value (see
// clearWindowBeforeDraw). Otherwise the frame's window clears, made before the
// trail buffer is drawn, would cost llvmpipe a pass of their own over the
// four-sample colour and depth buffers.
//
// Main thread only, with the context current. Calls made while no context is
// alive (before rendererSetup, after rendererContextLost) change the style but
// reach no GL. Nothing here reports errors: GL keeps its own error flag.
#pragma once

#include <vector>

#include "graphics/batch.h"
#include "graphics/style.h"

namespace ofdetail {

// What became of the window's clears: each waiting clear, when issued,
// clears or leaves out its colour and its depth.
struct WindowClearCounters {
  unsigned colourCleared = 0, colourLeftOut = 0;
  unsigned depthCleared = 0, depthLeftOut = 0;
};

struct View {
  int viewport[4] = {0, 0, 0, 0};  // x, y, width, height in target pixels
  float projection[16] = {};       // column-major
  float modelview[16] = {};
  // The projection is the pixel view of the viewport's size and the model-view
  // is identity: the batch may then test shapes against pixel centres.
  bool pixelCoords = false;
};

class Renderer {
 public:
  // --- context
  void setup(int width, int height);
  void beginFrame(int width, int height);
  void endFrame();
  void contextLost();
  bool contextAlive() const { return contextAlive_; }
  // Changes with every new context, so GL names from an older one are known dead.
  unsigned contextGeneration() const { return generation_; }

  // --- style (shapes.cpp)
  const Style& style() const { return style_; }
  void setColor(const ofColor& c);
  void setFill(bool fill);
  void setBlendMode(BlendMode mode);
  // Stores the colour as the background and clears the current target's
  // colour and depth to it.
  void background(const ofColor& c);
  void pushStyle();
  // Makes the last pushed style current again, every field re-applied.
  void popStyle();

  // --- shapes
  // Inline for a circle that only extends the batch's pending run: most of
  // the ~320 000 circle calls of a frame are such.
  void drawCircle(float x, float y, float z, float radius) {
    if (!plainPath && batch_.extendRun(x, y, z, radius, style_.circleResolution)) return;
    addCircle(x, y, z, radius);
  }
  void drawRect(float x, float y, float w, float h);
  // The rectangle texture `texture` (texel coordinates) of texelW x texelH
  // over (x, y)..(x + w, y + h), upright, modulated by the colour, under the
  // current blending. opaqueTexels: the texture has no alpha channel.
  void drawRectTexture(unsigned texture, float x, float y, float w, float h, float texelW,
                       float texelH, bool opaqueTexels);

  // --- targets and views (fbo.cpp)
  // Draws and empties the batch.
  void flush();
  // flush, and the window's clear if it still waits: everything asked so far
  // has then reached GL (before reading pixels back, and at the frame's end).
  void flushAll();
  void pushView();
  void popView();
  // Viewport over the whole target and, with pixelView, pixel coordinates for
  // it (origin top left, y down, z = 0 one-to-one).
  void setTargetView(int width, int height, bool pixelView);
  unsigned currentFramebuffer() const;
  void bindFramebuffer(unsigned framebuffer);

  ShapeBatch& batch() { return batch_; }
  // Test build: each shape goes straight to GL as its own draw.
  bool plainPath = false;
  // Test build: false draws every texture copy the plain way, through the
  // texture's own filter and under the current blending, with the window's
  // colour clear before it.
  bool fastCopies = true;
  WindowClearCounters windowClears;

 private:
  void applyView();
  void applyBlend(bool blend);
  void syncBatchState();
  void plainPolygon(const float* px, const float* py, float z, int n);
  void addCircle(float x, float y, float z, float radius);
  // The window's clear waits for the first draw into the window (or the end
  // of the frame): see clearWindowBeforeDraw.
  void requestWindowClear(const ofColor& c);
  void clearWindowBeforeDraw(bool drawReplacesEverySample);

  Style style_ = defaultStyle();
  float color_[4] = {1, 1, 1, 1};  // style colour, channel / 255
  std::vector<Style> savedStyles_;
  View view_;
  std::vector<View> savedViews_;
  ShapeBatch batch_;

  bool contextAlive_ = false;
  unsigned generation_ = 0;
  int glBlend_ = -1;  // what GL has: -1 unknown, 0 off, 1 alpha blending
  unsigned vertexBuffer_ = 0;  // GL buffer the batch's vertices are streamed through
  unsigned nearestSampler_ = 0;  // for 1:1 texture copies; 0 without sampler objects

  int windowSize_[2] = {0, 0};  // the window's framebuffer, as the frame began
  // The frame before had the same size, so the driver has taken the window's
  // present buffers (it does at the first draw after a swap).
  bool windowSizeSettled_ = false;
  bool windowClearPending_ = false;
  ofColor windowClearColor_;
  // The window's depth buffer holds the clear value everywhere: it was cleared
  // since its buffers were made, and nothing here writes depth (the depth test
  // stays off).
  bool windowDepthClear_ = false;
};

Renderer& renderer();

}  // namespace ofdetail
