// The shape batch: immediate-mode shape calls written down as vertices (with
// per-vertex colour), triangle/line indices and draw commands, for one GL
// consumer (gl_renderer.cpp) to upload and draw in a few calls. No GL in here,
// so every rule below is unit-testable without a display.
//
// Main thread only (it belongs to the renderer). Nothing fails; memory grows
// with the shapes held until the consumer takes them (see kFlushVertexCount).
//
// THE PICTURE IS AS IF EACH CALL DREW AT ONCE. Everything below only removes
// work that provably changes no pixel; tests compare it byte for byte with a
// one-draw-per-call path.
//
// ON DRAW COMMAND MERGING
//   Every command carries the GL state its shapes need (blending on/off and
//   primitive: filled triangles or outline lines). A shape joins the last
//   command when that state is the same; otherwise a new command opens. Colour
//   never splits a command (it is per vertex). So a blend toggle costs a new
//   command, not a flush.
//
// ON FLUSHING (the consumer's side, gl_renderer.cpp)
//   The consumer draws and empties the batch before anything the batch cannot
//   order against: a clear, a target change (ofFbo::begin/end, frame start),
//   a textured draw (ofFbo::draw), the end of a frame, and when the batch holds
//   kFlushVertexCount vertices or more. Call finish() before reading the
//   arrays: it emits the pending disc (below).
//
// ON DROPPED WORK
//   1. Pending disc. With blending off and filling on, consecutive circles of
//      one centre, colour and resolution, each of radius >= 0, are one run. All
//      of them are the same polygon scaled about the centre, so each lies
//      inside the largest, and with one opaque colour the run's pixels are
//      exactly those of its largest member. Only that one is emitted, when the
//      run ends (any other shape, a state change, finish()).
//   2. No pixel centre. With filling on and pixel coordinates in force
//      (setTarget's `pixelCoords`), GL fills exactly the pixels whose centres
//      (i + 0.5, j + 0.5) lie inside a triangle (edges by a tie rule). A
//      triangle whose bounding box, widened by kCoverageSlackPx, contains no
//      pixel centre of the target covers nothing, whatever the blending; for
//      small triangles each candidate centre is tested against the edges
//      widened the same way. A shape with no triangle left (radius 0, wholly
//      off the target, or too small to reach a pixel centre) emits nothing.
//   Filled polygons are cut into horizontal bands (a zig-zag strip, see
//   emitPolygon), so a small disc keeps only the bands its rows of pixel
//   centres cross; any triangulation of the outline fills the same pixels.
//   The slack absorbs GL's snapping of vertices to its sub-pixel grid (1/256
//   px on llvmpipe) and the viewport transform's rounding, many times over.
//   Outlines (filling off) are never dropped, nor are shapes with a NaN or
//   infinite coordinate (what GL makes of those is its own business).
#pragma once

#include <cstdint>
#include <vector>

namespace ofdetail {

// Sides above this are drawn with the same rules, just not from a cached table.
constexpr int kMaxCircleResolution = 1024;
// Widening of every coverage test, in pixels.
constexpr float kCoverageSlackPx = 1.0f / 16.0f;
// The batch asks to be drawn once it holds this many vertices: this bounds
// memory when nothing can be merged (e.g. many blended circles), and a frame's
// particles (~17 000 vertices) then reach the driver in a few parts, each
// rasterised by a software renderer while the next is gathered. Much smaller
// parts cost the rasteriser more per frame than they save.
constexpr std::size_t kFlushVertexCount = 1u << 12;

struct BatchVertex {
  float x, y, z;     // target pixels
  float r, g, b, a;  // channel / 255
};

enum class Primitive { Triangles, Lines };

struct DrawState {
  bool blend = true;  // alpha blending (GL_FUNC_ADD, SRC_ALPHA, ONE_MINUS_SRC_ALPHA)
  bool fill = true;   // filled triangles; else outlines as lines
  bool operator==(const DrawState& o) const { return blend == o.blend && fill == o.fill; }
  bool operator!=(const DrawState& o) const { return !(*this == o); }
};

struct DrawCommand {
  bool blend;
  Primitive primitive;
  std::uint32_t firstIndex;  // into indices()
  std::uint32_t indexCount;
};

// Running totals since the last resetCounters().
struct BatchCounters {
  std::uint64_t shapes = 0;            // shape calls received
  std::uint64_t droppedShapes = 0;     // calls that emitted nothing
  std::uint64_t droppedTriangles = 0;  // triangles of emitted shapes left out
  std::uint64_t vertices = 0;          // vertices emitted
  std::uint64_t triangles = 0;         // triangles emitted
  std::uint64_t lines = 0;             // line segments emitted
  std::uint64_t commands = 0;          // draw commands opened
  std::uint64_t flushes = 0;           // non-empty batches taken by the consumer
};

// Unit circle directions for `resolution` sides: degree i * 360 / resolution,
// through the double constant pi/180, cos and sin in double, each rounded to
// float. Both the batch and any direct path take vertices from here.
struct CircleTable {
  int resolution = 0;
  std::vector<float> cosines, sines;
};
const CircleTable& circleTable(int resolution);

// The i-th vertex of a circle: (x + r*cos, y + r*sin), product first.
inline float circleVertexX(const CircleTable& t, float x, float r, int i) {
  return x + r * t.cosines[i];
}
inline float circleVertexY(const CircleTable& t, float y, float r, int i) {
  return y + r * t.sines[i];
}

class ShapeBatch {
 public:
  // The target's size in pixels. With pixelCoords false (a projection that is
  // not the target's pixel view) nothing is dropped for lack of pixel centres.
  void setTarget(int width, int height, bool pixelCoords);
  // State for the shapes that follow. Ends a pending disc run on change.
  void setState(const DrawState& state);
  // Colour of the shapes that follow, each channel / 255.
  void setColor(float r, float g, float b, float a);

  void addCircle(float x, float y, float z, float radius, int resolution);
  // addCircle's common case, inline so that a caller in another file pays no
  // call for it: a circle that joins the pending run (rule 1) only raises the
  // run's radius. Returns false, having done nothing, when the circle does not
  // join it; the caller then calls addCircle.
  bool extendRun(float x, float y, float z, float radius, int resolution) {
    // radius >= 0 is false for NaN: such a circle never joins a run.
    if (!pendingActive_ || !runsAllowed_ || !(radius >= 0)) return false;
    if (pending_.x != x || pending_.y != y || pending_.z != z ||
        pending_.colorSerial != colorSerial_ || pending_.resolution != resolution) {
      return false;
    }
    counters_.shapes++;
    counters_.droppedShapes++;
    if (radius > pending_.radius) pending_.radius = radius;
    return true;
  }
  // Corners (x, y), (x + w, y), (x + w, y + h), (x, y + h).
  void addRect(float x, float y, float z, float w, float h);

  // Emits the pending disc; the arrays are then complete.
  void finish();
  bool empty() const { return commands_.empty(); }
  bool wantsFlush() const { return vertices_.size() >= kFlushVertexCount; }
  const std::vector<BatchVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  // After the consumer has drawn everything: empties the arrays (keeping their
  // storage) and counts a flush if there was anything.
  void clear();
  // Drops everything unflushed (the GL context went away).
  void discard();

  const BatchCounters& counters() const { return counters_; }
  void resetCounters() { counters_ = BatchCounters{}; }

 private:
  struct Disc {
    float x, y, z, radius;
    float color[4];
    std::uint64_t colorSerial;
    int resolution;
  };

  void emitDisc(const Disc& d);
  void emitPolygon(const float* px, const float* py, float z, int n);
  void emitOutline(const float* px, const float* py, float z, int n);
  // Vertex order of the zig-zag triangulation of an n-gon (see emitPolygon).
  const std::uint16_t* stripOrder(int n);
  void openCommand(Primitive primitive);
  // Pixel-centre tests (rule 2).
  bool boxReachesPixel(float minX, float maxX, float minY, float maxY) const;
  bool triangleReachesPixel(float ax, float ay, float bx, float by, float cx, float cy) const;
  bool canDropByCoverage() const { return pixelCoords_ && state_.fill; }

  std::vector<BatchVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<DrawCommand> commands_;
  BatchCounters counters_;

  DrawState state_;
  float color_[4] = {1, 1, 1, 1};
  std::uint64_t colorSerial_ = 0;  // changes whenever color_ does
  bool runsAllowed_ = false;       // blending off and filling on
  int width_ = 0, height_ = 0;
  bool pixelCoords_ = false;

  bool pendingActive_ = false;
  Disc pending_{};

  std::vector<float> scratchX_, scratchY_;
  std::vector<std::uint8_t> scratchKeep_;
  std::vector<std::uint32_t> scratchSlot_;
  std::vector<std::uint16_t> otherOrder_;
};

}  // namespace ofdetail
