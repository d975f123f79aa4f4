// Off-screen frame buffer: a colour texture (rectangle target) with a combined
// depth-stencil renderbuffer, drawn into between begin() and end().
//
// An ofFbo that was never allocated, or whose allocation failed, does nothing in
// begin(), end() and draw(). Errors are logged (modules "ofFbo", "ofTexture").
// Main thread only, with the GL context current.
#pragma once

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

  void allocate(int width, int height, int internalFormat = GL_RGBA, int numSamples = 0);
  bool isAllocated() const { return allocated_; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }

  // Saves view and style, binds the buffer; with setupScreen, pixel coordinates
  // for the buffer's size (origin top left, y down).
  void begin(bool setupScreen = true);
  // Binds the previous target again and restores the saved style and view.
  void end();
  // The colour texture, upright, at its allocated size, tinted by the colour.
  void draw(float x, float y);

 private:
  void release();

  unsigned int fbo_ = 0;
  unsigned int texture_ = 0;
  unsigned int depthStencil_ = 0;
  int width_ = 0;
  int height_ = 0;
  int internalFormat_ = 0;
  bool allocated_ = false;
  bool bound_ = false;
  int previousFbo_ = 0;
};
