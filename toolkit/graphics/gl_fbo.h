// Framebuffer-object entry points, from GL_ARB_framebuffer_object (core names)
// or, failing that, GL_EXT_framebuffer_object. Internal; includes GLEW, so only
// for the .cpp files that talk to GL.
//
// Main thread, context current. `available` is false when the driver has
// neither extension (or before the loader ran); then no pointer may be called.
#pragma once

#include <GL/glew.h>

namespace ofdetail {

struct FramebufferApi {
  bool available = false;
  bool ext = false;  // EXT names: no GL_DEPTH_STENCIL_ATTACHMENT point
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
};

// Looked up afresh for every context (rendererSetup).
const FramebufferApi& framebufferApi();
// Test build: pretend the driver has no framebuffer objects.
void setFramebufferSupportHidden(bool hide);

}  // namespace ofdetail
