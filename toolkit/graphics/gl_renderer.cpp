// The one GL consumer of the shape batch, the frame hooks the window layer
// calls, and the GL side of style and view.
#include "graphics/gl_renderer.h"

#include <GL/glew.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "graphics/gl_fbo.h"
#include "graphics/renderer.h"

namespace ofdetail {

namespace {

FramebufferApi gFramebufferApi;
bool gHideFramebufferSupport = false;

void loadFramebufferApi() {
  FramebufferApi api;
  if (gHideFramebufferSupport) {
    gFramebufferApi = api;
    return;
  }
  if (GLEW_ARB_framebuffer_object && glGenFramebuffers != nullptr) {
    api.available = true;
    api.genFramebuffers = glGenFramebuffers;
    api.deleteFramebuffers = glDeleteFramebuffers;
    api.bindFramebuffer = glBindFramebuffer;
    api.checkFramebufferStatus = glCheckFramebufferStatus;
    api.framebufferTexture2D = glFramebufferTexture2D;
    api.framebufferRenderbuffer = glFramebufferRenderbuffer;
    api.genRenderbuffers = glGenRenderbuffers;
    api.deleteRenderbuffers = glDeleteRenderbuffers;
    api.bindRenderbuffer = glBindRenderbuffer;
    api.renderbufferStorage = glRenderbufferStorage;
  } else if (GLEW_EXT_framebuffer_object && glGenFramebuffersEXT != nullptr) {
    api.available = true;
    api.ext = true;
    api.genFramebuffers = glGenFramebuffersEXT;
    api.deleteFramebuffers = glDeleteFramebuffersEXT;
    api.bindFramebuffer = glBindFramebufferEXT;
    api.checkFramebufferStatus = glCheckFramebufferStatusEXT;
    api.framebufferTexture2D = glFramebufferTexture2DEXT;
    api.framebufferRenderbuffer = glFramebufferRenderbufferEXT;
    api.genRenderbuffers = glGenRenderbuffersEXT;
    api.deleteRenderbuffers = glDeleteRenderbuffersEXT;
    api.bindRenderbuffer = glBindRenderbufferEXT;
    api.renderbufferStorage = glRenderbufferStorageEXT;
  }
  gFramebufferApi = api;
}

void identity(float* m) {
  std::memset(m, 0, 16 * sizeof(float));
  m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// glOrtho(0, w, h, 0, -1, 1): origin top left, y down, z = 0 maps to depth 0.
void pixelProjection(float* m, int width, int height) {
  std::memset(m, 0, 16 * sizeof(float));
  m[0] = 2.0f / static_cast<float>(width);
  m[5] = -2.0f / static_cast<float>(height);
  m[10] = -1.0f;
  m[12] = -1.0f;
  m[13] = 1.0f;
  m[15] = 1.0f;
}

GLenum glPrimitive(Primitive p) { return p == Primitive::Lines ? GL_LINES : GL_TRIANGLES; }

}  // namespace

const FramebufferApi& framebufferApi() { return gFramebufferApi; }

void setFramebufferSupportHidden(bool hide) {
  gHideFramebufferSupport = hide;
  if (renderer().contextAlive()) loadFramebufferApi();
}

Renderer& renderer() {
  static Renderer r;
  return r;
}

// ------------------------------------------------------------------ context

void Renderer::setup(int width, int height) {
  contextAlive_ = true;
  generation_++;
  savedStyles_.clear();
  savedViews_.clear();
  batch_.discard();
  windowSize_[0] = windowSize_[1] = 0;
  windowSizeSettled_ = false;
  windowClearPending_ = false;
  windowDepthClear_ = false;
  loadFramebufferApi();

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  // Every shape has one colour on all its vertices, so flat shading gives the
  // same pixels as smooth and spares the rasteriser the colour gradients of
  // each triangle.
  glShadeModel(GL_FLAT);
  glGenBuffers(1, &vertexBuffer_);
  nearestSampler_ = 0;
  if (GLEW_ARB_sampler_objects && glGenSamplers != nullptr) {
    glGenSamplers(1, &nearestSampler_);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBlend_ = -1;

  style_ = defaultStyle();
  setColor(style_.color);
  glLineWidth(style_.lineWidth);
  applyBlend(style_.blendMode == BlendMode::Alpha);
  syncBatchState();
  setTargetView(width, height, true);
}

void Renderer::beginFrame(int width, int height) {
  flush();
  bindFramebuffer(0);
  setTargetView(width, height, true);
  windowSizeSettled_ = windowSize_[0] == width && windowSize_[1] == height;
  if (!windowSizeSettled_) windowDepthClear_ = false;
  windowSize_[0] = width;
  windowSize_[1] = height;
  if (!contextAlive_) return;
  requestWindowClear(style_.background);
}

void Renderer::endFrame() {
  flushAll();
  // The frame's last draws start rasterising before the pacing wait, not at
  // the swap.
  if (contextAlive_) glFlush();
}

void Renderer::flushAll() {
  flush();
  if (!windowClearPending_ || !contextAlive_) return;
  const unsigned bound = currentFramebuffer();
  if (bound != 0) bindFramebuffer(0);
  clearWindowBeforeDraw(false);
  if (bound != 0) bindFramebuffer(bound);
}

void Renderer::requestWindowClear(const ofColor& c) {
  // Nothing has been drawn into the window since a clear that still waits:
  // this one replaces it.
  windowClearPending_ = true;
  windowClearColor_ = c;
}

// Called before anything is drawn into the bound target; does something only
// while a window clear waits and the window is that target. The depth clear
// value is GL's default, 1, throughout. When the window's size changes its
// buffers are made anew, contents undefined, but the driver may go on drawing
// into the old ones until the next swap: a depth clear counts only once the
// size has held over a swap.
void Renderer::clearWindowBeforeDraw(bool drawReplacesEverySample) {
  if (!windowClearPending_ || currentFramebuffer() != 0) return;
  windowClearPending_ = false;
  GLbitfield bits = 0;
  if (!drawReplacesEverySample) bits |= GL_COLOR_BUFFER_BIT;
  if (!windowDepthClear_) bits |= GL_DEPTH_BUFFER_BIT;
  (drawReplacesEverySample ? windowClears.colourLeftOut : windowClears.colourCleared)++;
  (windowDepthClear_ ? windowClears.depthLeftOut : windowClears.depthCleared)++;
  if (bits == 0) return;
  const ofColor& bg = windowClearColor_;
  glClearColor(bg.r / 255.0f, bg.g / 255.0f, bg.b / 255.0f, bg.a / 255.0f);
  glClear(bits);
  if ((bits & GL_DEPTH_BUFFER_BIT) != 0) windowDepthClear_ = windowSizeSettled_;
}

void Renderer::contextLost() {
  batch_.discard();
  windowClearPending_ = false;
  windowDepthClear_ = false;
  vertexBuffer_ = 0;
  nearestSampler_ = 0;
  contextAlive_ = false;
  glBlend_ = -1;
  gFramebufferApi = FramebufferApi{};
}

// -------------------------------------------------------------------- style

void Renderer::setColor(const ofColor& c) {
  style_.color = c;
  color_[0] = c.r / 255.0f;
  color_[1] = c.g / 255.0f;
  color_[2] = c.b / 255.0f;
  color_[3] = c.a / 255.0f;
  batch_.setColor(color_[0], color_[1], color_[2], color_[3]);
}

void Renderer::setFill(bool fill) {
  style_.fill = fill;
  syncBatchState();
}

void Renderer::setBlendMode(BlendMode mode) {
  style_.blendMode = mode;
  syncBatchState();
  // Batched shapes carry their blending in their command; only direct draws
  // need GL to follow at once.
  if (plainPath) applyBlend(mode == BlendMode::Alpha);
}

void Renderer::syncBatchState() {
  DrawState s;
  s.blend = style_.blendMode == BlendMode::Alpha;
  s.fill = style_.fill;
  batch_.setState(s);
}

void Renderer::background(const ofColor& c) {
  style_.background = c;
  if (!contextAlive_) return;
  flush();
  if (currentFramebuffer() == 0) {
    requestWindowClear(c);
    return;
  }
  glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::pushStyle() { savedStyles_.push_back(style_); }

void Renderer::popStyle() {
  if (savedStyles_.empty()) return;
  style_ = savedStyles_.back();
  savedStyles_.pop_back();
  // Every field, as GL and the batch must see it again.
  setColor(style_.color);
  syncBatchState();
  if (contextAlive_) {
    glLineWidth(style_.lineWidth);
    applyBlend(style_.blendMode == BlendMode::Alpha);
  }
}

void Renderer::applyBlend(bool blend) {
  if (!contextAlive_) return;
  const int want = blend ? 1 : 0;
  if (glBlend_ == want) return;
  if (blend) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  glBlend_ = want;
}

// ------------------------------------------------------------------- shapes

void Renderer::addCircle(float x, float y, float z, float radius) {
  if (plainPath) {
    const CircleTable& t = circleTable(style_.circleResolution);
    const int n = t.resolution;
    std::vector<float> px(n), py(n);
    for (int i = 0; i < n; i++) {
      px[i] = circleVertexX(t, x, radius, i);
      py[i] = circleVertexY(t, y, radius, i);
    }
    plainPolygon(px.data(), py.data(), z, n);
    return;
  }
  batch_.addCircle(x, y, z, radius, style_.circleResolution);
  if (batch_.wantsFlush()) flush();
}

void Renderer::drawRect(float x, float y, float w, float h) {
  if (style_.rectMode == RectMode::Center) {
    x -= w / 2.0f;
    y -= h / 2.0f;
  }
  if (plainPath) {
    const float px[4] = {x, x + w, x + w, x};
    const float py[4] = {y, y, y + h, y + h};
    plainPolygon(px, py, 0, 4);
    return;
  }
  batch_.addRect(x, y, 0, w, h);
  if (batch_.wantsFlush()) flush();
}

// The reference the batch is compared against: one draw per shape, straight
// from the vertices, colour as GL's current colour.
void Renderer::plainPolygon(const float* px, const float* py, float z, int n) {
  if (!contextAlive_) return;
  flush();
  clearWindowBeforeDraw(false);
  applyBlend(style_.blendMode == BlendMode::Alpha);
  std::vector<float> xyz(3 * static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    xyz[3 * i] = px[i];
    xyz[3 * i + 1] = py[i];
    xyz[3 * i + 2] = z;
  }
  glColor4f(color_[0], color_[1], color_[2], color_[3]);
  glEnableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, xyz.data());
  glDrawArrays(style_.fill ? GL_TRIANGLE_FAN : GL_LINE_LOOP, 0, n);
  glDisableClientState(GL_VERTEX_ARRAY);
}

void Renderer::flush() {
  batch_.finish();
  if (batch_.empty()) return;
  if (!contextAlive_) {
    batch_.discard();
    return;
  }
  clearWindowBeforeDraw(false);
  const std::vector<BatchVertex>& v = batch_.vertices();
  const std::vector<std::uint32_t>& idx = batch_.indices();
  // One upload into a stream buffer: the driver then needs no pass over the
  // indices to find which client memory to copy, which costs it more than
  // the copy itself.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(BatchVertex)), v.data(),
               GL_STREAM_DRAW);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(BatchVertex),
                  reinterpret_cast<const void*>(offsetof(BatchVertex, x)));
  glColorPointer(4, GL_FLOAT, sizeof(BatchVertex),
                 reinterpret_cast<const void*>(offsetof(BatchVertex, r)));
  for (const DrawCommand& c : batch_.commands()) {
    if (c.indexCount == 0) continue;
    applyBlend(c.blend);
    glDrawElements(glPrimitive(c.primitive), static_cast<GLsizei>(c.indexCount),
                   GL_UNSIGNED_INT, idx.data() + c.firstIndex);
  }
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // Hand the commands to the driver now: a software rasteriser then fills
  // them on its own threads while this thread goes on building the next
  // batch (the trail fade is rasterised while the particles are gathered).
  glFlush();
  batch_.clear();
  // GL follows the style again for whatever draws directly next.
  applyBlend(style_.blendMode == BlendMode::Alpha);
}

void Renderer::drawRectTexture(unsigned texture, float x, float y, float w, float h,
                               float texelW, float texelH, bool opaqueTexels) {
  if (!contextAlive_) return;
  flush();
  // Texels without an alpha channel read alpha 1; times an opaque colour the
  // source alpha is exactly 1, so alpha blending gives source x 1 + destination
  // x 0: the source itself. Drawn without blending, the rasteriser need not
  // read the destination (tests/graphics/copy_filter_test.cpp).
  const bool opaque = fastCopies && opaqueTexels && color_[3] == 1.0f;
  const bool blend = style_.blendMode == BlendMode::Alpha && !opaque;
  // Unblended over the whole window, the copy writes every sample of every
  // pixel (of a multisampled window too): a colour clear before it would show
  // nowhere.
  const bool coversWindow = fastCopies && !blend && view_.pixelCoords &&
                            view_.viewport[0] == 0 && view_.viewport[1] == 0 &&
                            view_.viewport[2] == windowSize_[0] &&
                            view_.viewport[3] == windowSize_[1] && x <= 0 && y <= 0 &&
                            x + w >= static_cast<float>(windowSize_[0]) &&
                            y + h >= static_cast<float>(windowSize_[1]);
  clearWindowBeforeDraw(coversWindow);
  applyBlend(blend);
  // Texel rows run bottom-up in GL; the picture's top row is texel row texelH.
  const float xyz[12] = {x, y, 0, x + w, y, 0, x + w, y + h, 0, x, y + h, 0};
  const float st[8] = {0, texelH, texelW, texelH, texelW, 0, 0, 0};
  glEnable(GL_TEXTURE_RECTANGLE_ARB);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // A 1:1 copy that covers the target exactly (the trail buffer shown in a
  // window of its own size, the program's case) samples every texel at its
  // centre, where linear filtering gives each neighbour a weight of 0: nearest
  // filtering gives the same bytes (tests/graphics/copy_filter_test.cpp) at a
  // third less of llvmpipe's cost. The texture keeps its own linear filter; a
  // sampler object overrides it for this draw only. Any other placement keeps
  // the linear filter: in a larger window the pixel view's rounding moves the
  // sample points off the texel centres by a hair, which linear filtering
  // shows in the last bit of some pixels, and a clipped copy gets its texture
  // coordinates re-derived at the clip edge.
  const bool wholeTexels = fastCopies && view_.pixelCoords && x == 0 && y == 0 &&
                           w == texelW && h == texelH &&
                           w == static_cast<float>(view_.viewport[2]) &&
                           h == static_cast<float>(view_.viewport[3]);
  if (wholeTexels && nearestSampler_ != 0) glBindSampler(0, nearestSampler_);
  glColor4f(color_[0], color_[1], color_[2], color_[3]);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, xyz);
  glTexCoordPointer(2, GL_FLOAT, 0, st);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  if (wholeTexels && nearestSampler_ != 0) glBindSampler(0, 0);
  glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
  glDisable(GL_TEXTURE_RECTANGLE_ARB);
  applyBlend(style_.blendMode == BlendMode::Alpha);
}

// -------------------------------------------------------------------- views

void Renderer::pushView() { savedViews_.push_back(view_); }

void Renderer::popView() {
  if (savedViews_.empty()) return;
  view_ = savedViews_.back();
  savedViews_.pop_back();
  applyView();
}

void Renderer::setTargetView(int width, int height, bool pixelView) {
  view_.viewport[0] = 0;
  view_.viewport[1] = 0;
  view_.viewport[2] = width;
  view_.viewport[3] = height;
  if (pixelView) {
    pixelProjection(view_.projection, width, height);
    identity(view_.modelview);
    view_.pixelCoords = true;
  } else {
    // The kept projection was made for another size: the batch can no longer
    // tell which pixel a vertex lands on.
    float expect[16];
    pixelProjection(expect, width, height);
    float id[16];
    identity(id);
    view_.pixelCoords = view_.pixelCoords &&
                        std::memcmp(expect, view_.projection, sizeof expect) == 0 &&
                        std::memcmp(id, view_.modelview, sizeof id) == 0;
  }
  applyView();
}

void Renderer::applyView() {
  // Which pixels a filled shape covers follows from the pixel centres only in a
  // single-sampled target. The window is multisampled: shapes drawn straight
  // into it cover samples off the centres, so nothing is dropped for them.
  bool singleSampled = true;
  if (contextAlive_) {
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    singleSampled = sampleBuffers == 0;
  }
  batch_.setTarget(view_.viewport[2], view_.viewport[3], view_.pixelCoords && singleSampled);
  if (!contextAlive_) return;
  glViewport(view_.viewport[0], view_.viewport[1], view_.viewport[2], view_.viewport[3]);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(view_.projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(view_.modelview);
}

unsigned Renderer::currentFramebuffer() const {
  if (!contextAlive_ || !gFramebufferApi.available) return 0;
  GLint bound = 0;
  glGetIntegerv(gFramebufferApi.ext ? GL_FRAMEBUFFER_BINDING_EXT : GL_FRAMEBUFFER_BINDING,
                &bound);
  return static_cast<unsigned>(bound);
}

void Renderer::bindFramebuffer(unsigned framebuffer) {
  if (!contextAlive_ || !gFramebufferApi.available) return;
  gFramebufferApi.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// ------------------------------------------------- the window layer's hooks

void rendererSetup(int width, int height) { renderer().setup(width, height); }
void rendererBeginFrame(int width, int height) { renderer().beginFrame(width, height); }
void rendererEndFrame() { renderer().endFrame(); }
void rendererContextLost() { renderer().contextLost(); }

}  // namespace ofdetail
