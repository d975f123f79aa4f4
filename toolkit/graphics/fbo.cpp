// ofFbo: the off-screen colour buffer and its begin/end/draw.
#include <GL/glew.h>

#include <string>

#include "graphics/gl_fbo.h"
#include "graphics/gl_renderer.h"
#include "graphics/ofFbo.h"
#include "log/ofLog.h"

namespace {

// The client-side format and type arguments for glTexImage2D. draw() also reads the format half,
// to tell whether the texels carry alpha.
struct PixelFormat {
  GLenum format;
  GLenum type;
};

// Upload format for a colour internal format; the texture is made without
// data, so this only has to be a combination GL accepts.
PixelFormat pixelFormatFor(int internalFormat) {
  // An internal format not listed is paired with RGBA bytes, and draw() then treats it as having
  // alpha. For example, GL_RGB16F yields GL_RGB and counts as opaque, while GL_RGBA16F yields
  // GL_RGBA and does not.
  switch (internalFormat) {
    case GL_RGB32F: case GL_RGB16F: return {GL_RGB, GL_FLOAT};
    case GL_RGBA32F: case GL_RGBA16F: return {GL_RGBA, GL_FLOAT};
    case GL_RGB: case GL_RGB8: return {GL_RGB, GL_UNSIGNED_BYTE};
    case GL_LUMINANCE: return {GL_LUMINANCE, GL_UNSIGNED_BYTE};
    default: return {GL_RGBA, GL_UNSIGNED_BYTE};
  }
}

// Returns nullptr for any value not listed, 0 included; logIncomplete() relies on that to log the
// number instead.
const char* statusName(GLenum status) {
  switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
      return "FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT: return "FRAMEBUFFER_INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT: return "FRAMEBUFFER_INCOMPLETE_FORMATS";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: return "FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: return "FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "FRAMEBUFFER_UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    default: return nullptr;
  }
}

// The level differs by status, but the outcome does not: allocate() releases the buffer after
// either a warning or an error.
void logIncomplete(GLenum status) {
  const char* name = statusName(status);
  if (status == GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER) {
    ofLogWarning("ofFbo", name);
  } else if (name != nullptr) {
    ofLogError("ofFbo", name);
  } else {
    // 0 comes back when the check itself failed (a GL error).
    ofLogError("ofFbo", "UNKNOWN FRAMEBUFFER STATUS " + std::to_string(status));
  }
}

// glGetError hands back one recorded error per call, so emptying the record takes a loop.
void clearGlErrors() {
  // Bounded: a lost context can report GL_CONTEXT_LOST forever.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; i++) {
  }
}

}  // namespace

ofFbo::~ofFbo() { release(); }

// GL names mean something only in the context that made them. After a context is recreated the
// same number may belong to another object, so a live context is not enough: its generation must
// also match the one noted by allocate().
bool ofFbo::contextCurrent() const {
  const ofdetail::Renderer& r = ofdetail::renderer();
  return r.contextAlive() && r.contextGeneration() == contextGeneration_;
}

void ofFbo::allocate(int width, int height, int internalFormat, int numSamples) {
  // Frees what an earlier allocate() made, so repeated calls do not leak. It also means that each
  // early return below leaves the object unallocated, with begin(), end() and draw() doing
  // nothing.
  release();
  ofdetail::Renderer& r = ofdetail::renderer();
  const ofdetail::FramebufferApi& api = ofdetail::framebufferApi();
  if (!r.contextAlive() || !api.available) {
    ofLogError("ofFbo", "GL frame buffer object not supported by this graphics card");
    return;
  }
  const bool sized = width > 0 && height > 0;
  if (!sized) ofLogError("ofFbo", "width and height have to be more than 0");
  if (numSamples > 0) {
    ofLogWarning("ofFbo", "allocate(): multisampling is not supported, made with 1 sample");
  }
  // Set before any GL name is made: on the failure path release() compares this generation, and
  // with a stale one it would zero the names without deleting the objects.
  contextGeneration_ = r.contextGeneration();

  // The three bindings changed below are noted here and put back after the status check, so the
  // caller's bindings survive this call.
  const GLuint previous = r.currentFramebuffer();
  GLint previousTexture = 0, previousRenderbuffer = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE_ARB, &previousTexture);
  glGetIntegerv(api.ext ? GL_RENDERBUFFER_BINDING_EXT : GL_RENDERBUFFER_BINDING,
                &previousRenderbuffer);
  clearGlErrors();

  api.genFramebuffers(1, &fbo_);
  api.bindFramebuffer(GL_FRAMEBUFFER, fbo_);

  if (!sized) {
    // No texture of no size: the buffer is left without colour and the status
    // check below reports it incomplete.
    ofLogError("ofTexture", "allocate(): ofTextureData has 0 width and/or height: " +
                                std::to_string(width) + "x" + std::to_string(height));
  } else {
    const PixelFormat pf = pixelFormatFor(internalFormat);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture_);
    // Rectangle textures have no mipmaps and do not accept repeat wrapping, so the filter and wrap
    // modes must be ones without either.
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, internalFormat, width, height, 0, pf.format,
                 pf.type, nullptr);
    api.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE_ARB,
                             texture_, 0);
  }

  api.genRenderbuffers(1, &depthStencil_);
  api.bindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
  // A negative size would only raise GL_INVALID_VALUE; the storage stays
  // empty and the buffer incomplete instead.
  if (width >= 0 && height >= 0) {
    // An error left by the texture or framebuffer calls above would otherwise be read as a refusal
    // of GL_DEPTH_STENCIL.
    clearGlErrors();
    api.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_STENCIL, width, height);
    // Drivers that want the sized name for a renderbuffer get it.
    if (glGetError() != GL_NO_ERROR) {
      api.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    }
  }
  // The EXT extension has no combined depth-stencil attachment point, so the one renderbuffer is
  // attached at both separate points.
  if (api.ext) {
    api.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                depthStencil_);
    api.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                depthStencil_);
  } else {
    api.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                depthStencil_);
  }

  // The check applies to the bound framebuffer, so it must come before the previous one is bound
  // again.
  const GLenum status = api.checkFramebufferStatus(GL_FRAMEBUFFER);
  api.bindFramebuffer(GL_FRAMEBUFFER, previous);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, static_cast<GLuint>(previousTexture));
  api.bindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));

  if (status != GL_FRAMEBUFFER_COMPLETE) {
    logIncomplete(status);
    // Deletes the partly built objects. The bindings are already restored by now, and allocated_
    // was never set.
    release();
    return;
  }
  width_ = width;
  height_ = height;
  internalFormat_ = internalFormat;
  allocated_ = true;
}

// Can be called repeatedly: the names are zeroed at the end, so a second call finds nothing to
// delete.
void ofFbo::release() {
  if (contextCurrent()) {
    const ofdetail::FramebufferApi& api = ofdetail::framebufferApi();
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    if (api.available) {
      if (depthStencil_ != 0) api.deleteRenderbuffers(1, &depthStencil_);
      if (fbo_ != 0) api.deleteFramebuffers(1, &fbo_);
    }
  }
  // Names of a context that is gone died with it.
  fbo_ = texture_ = depthStencil_ = 0;
  width_ = height_ = internalFormat_ = 0;
  allocated_ = false;
  previousFbos_.clear();
}

void ofFbo::begin(bool setupScreen) {
  if (!allocated_ || !contextCurrent()) return;
  ofdetail::Renderer& r = ofdetail::renderer();
  // Shapes gathered so far belong to the previous target and must be drawn before the binding
  // changes.
  r.flush();
  r.pushView();
  r.pushStyle();
  // A stack rather than a single value, so begin() calls can nest. With framebuffer 0 bound,
  // begin() on buffer 5 stores 0; a nested begin() on buffer 7 stores 5 in its own stack, and the
  // two end() calls return to 5 and then 0.
  previousFbos_.push_back(r.currentFramebuffer());
  r.bindFramebuffer(fbo_);
  // Comes after pushView(), so that end() can bring back the outer view.
  r.setTargetView(width_, height_, setupScreen);
}

// Undoes begin() in reverse order. An end() with no begin() before it finds the stack empty and
// returns, leaving the renderer's view and style stacks untouched.
void ofFbo::end() {
  if (!allocated_ || previousFbos_.empty() || !contextCurrent()) return;
  ofdetail::Renderer& r = ofdetail::renderer();
  // Draws the remaining shapes while this buffer is still bound; after the rebind they would land
  // in the outer target.
  r.flush();
  r.bindFramebuffer(previousFbos_.back());
  previousFbos_.pop_back();
  r.popStyle();
  r.popView();
}

void ofFbo::draw(float x, float y) {
  if (!allocated_ || !contextCurrent()) return;
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  // Formats without alpha (every one but the RGBA ones) read alpha 1.
  const bool opaqueTexels = pixelFormatFor(internalFormat_).format != GL_RGBA;
  ofdetail::renderer().drawRectTexture(texture_, x, y, w, h, w, h, opaqueTexels);
}
