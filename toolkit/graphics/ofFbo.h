// Off-screen frame buffer: a colour texture (rectangle target) with a combined
// depth-stencil renderbuffer, drawn into between begin() and end().
//
// An ofFbo that was never allocated, or whose allocation failed, does nothing in
// begin(), end() and draw(). Errors are logged (modules "ofFbo", "ofTexture")
// and leave it unallocated with no GL objects. The destructor deletes its GL
// objects only while the context that made them is alive.
// Main thread only, with the GL context current.
#pragma once

#include <vector>

#ifndef GL_RGB32F
#define GL_RGB32F 0x8815
#endif
#ifndef GL_RGBA
#define GL_RGBA 0x1908
#endif

class ofFbo {
 public:
  ofFbo() = default;
  ~ofFbo();
  ofFbo(const ofFbo&) = delete;
  ofFbo& operator=(const ofFbo&) = delete;

  // A rectangle-target colour texture of exactly width x height texels plus a
  // depth-stencil renderbuffer; the framebuffer bound before is bound after.
  // numSamples above 0 is not supported: logged, made without multisampling.
  void allocate(int width, int height, int internalFormat = GL_RGBA, int numSamples = 0);
  bool isAllocated() const { return allocated_; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }

  // Draws what is batched, saves view and style, binds the buffer, viewport over
  // all of it; with setupScreen, pixel coordinates for its size (origin top
  // left, y down). Pairs nest.
  void begin(bool setupScreen = true);
  // Draws what is batched, binds the previous target again, re-applies the
  // saved style whole and restores the saved view.
  void end();
  // The colour texture, upright, at its allocated size, tinted by the colour.
  void draw(float x, float y);

 private:
  void release();
  bool contextCurrent() const;

  unsigned int fbo_ = 0;
  unsigned int texture_ = 0;
  unsigned int depthStencil_ = 0;
  int width_ = 0;
  int height_ = 0;
  int internalFormat_ = 0;
  bool allocated_ = false;
  unsigned contextGeneration_ = 0;          // of the context the names belong to
  std::vector<unsigned int> previousFbos_;  // one per begin() not yet ended
};
