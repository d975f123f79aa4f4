// The shape batch's rules (see batch.h for what may merge, drop and flush).
#include "graphics/batch.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace ofdetail {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// Above this many candidate pixel centres a triangle is simply kept: big
// triangles nearly always cover something and testing them costs more than
// drawing them.
constexpr double kMaxCandidateCentres = 64;

CircleTable makeCircleTable(int resolution) {
  CircleTable t;
  t.resolution = resolution;
  t.cosines.resize(resolution);
  t.sines.resize(resolution);
  for (int i = 0; i < resolution; i++) {
    const double degrees = static_cast<double>(i) * 360.0 / static_cast<double>(resolution);
    const double radians = degrees * kRadiansPerDegree;
    t.cosines[i] = static_cast<float>(std::cos(radians));
    t.sines[i] = static_cast<float>(std::sin(radians));
  }
  return t;
}

int clampResolution(int resolution) {
  return std::min(std::max(resolution, 3), kMaxCircleResolution);
}

}  // namespace

namespace {

// Index range [lo, hi] of pixel centres c + 0.5 within [minV - slack, maxV +
// slack] and inside 0 .. size-1; empty when lo > hi. In double so the bounds
// are not rounded towards a centre they do not reach; floor and ceil by
// integer conversion after clamping into a small range, which keeps this to
// a few instructions (it runs for every triangle of every visible disc).
inline void centreRange(double minV, double maxV, int size, int& lo, int& hi) {
  const double s = kCoverageSlackPx;
  const double top = static_cast<double>(size);
  const double a = std::min(std::max(minV - s - 0.5, -1.0), top);  // lo = ceil(a)
  const double b = std::min(std::max(maxV + s - 0.5, -1.0), top);  // hi = floor(b)
  const int floorB = static_cast<int>(b + 2.0) - 2;
  const int ceilA = (size + 2) - static_cast<int>(top + 2.0 - a);
  lo = std::max(ceilA, 0);
  hi = std::min(floorB, size - 1);
}

}  // namespace

const CircleTable& circleTable(int resolution) {
  // The style's default is 20 and nothing in the program changes it; one cached
  // table plus a rebuilt one for any other count keeps this allocation-free in
  // the steady state.
  static const CircleTable kDefault = makeCircleTable(20);
  static CircleTable other;
  if (resolution == 20) return kDefault;
  if (other.resolution != resolution) other = makeCircleTable(resolution);
  return other;
}

void ShapeBatch::setTarget(int width, int height, bool pixelCoords) {
  if (pendingActive_) {
    pendingActive_ = false;
    emitDisc(pending_);
  }
  width_ = width;
  height_ = height;
  pixelCoords_ = pixelCoords;
}

void ShapeBatch::setState(const DrawState& state) {
  if (state == state_) return;
  if (pendingActive_) {
    // The run was gathered under the old state and must be drawn with it.
    pendingActive_ = false;
    emitDisc(pending_);
  }
  state_ = state;
  runsAllowed_ = !state_.blend && state_.fill;
}

void ShapeBatch::setColor(float r, float g, float b, float a) {
  // A colour serial lets a run compare one integer per call instead of four
  // floats; setting the same colour again keeps the serial, so runs survive it.
  if (color_[0] != r || color_[1] != g || color_[2] != b || color_[3] != a) colorSerial_++;
  color_[0] = r;
  color_[1] = g;
  color_[2] = b;
  color_[3] = a;
}

void ShapeBatch::addCircle(float x, float y, float z, float radius, int resolution) {
  counters_.shapes++;
  resolution = clampResolution(resolution);
  // radius >= 0 is false for NaN: such a circle never joins a run.
  const bool mergeable = runsAllowed_ && radius >= 0;
  if (pendingActive_) {
    if (mergeable && pending_.x == x && pending_.y == y && pending_.z == z &&
        pending_.colorSerial == colorSerial_ && pending_.resolution == resolution) {
      pending_.radius = std::max(pending_.radius, radius);
      counters_.droppedShapes++;
      return;
    }
    pendingActive_ = false;
    emitDisc(pending_);
  }
  Disc d{x, y, z, radius, {color_[0], color_[1], color_[2], color_[3]}, colorSerial_, resolution};
  if (mergeable) {
    pending_ = d;
    pendingActive_ = true;
    return;
  }
  emitDisc(d);
}

void ShapeBatch::addRect(float x, float y, float z, float w, float h) {
  counters_.shapes++;
  if (pendingActive_) {
    pendingActive_ = false;
    emitDisc(pending_);
  }
  const float px[4] = {x, x + w, x + w, x};
  const float py[4] = {y, y, y + h, y + h};
  if (state_.fill) {
    emitPolygon(px, py, z, 4);
  } else {
    emitOutline(px, py, z, 4);
  }
}

void ShapeBatch::finish() {
  if (pendingActive_) {
    pendingActive_ = false;
    emitDisc(pending_);
  }
}

void ShapeBatch::clear() {
  if (!commands_.empty()) counters_.flushes++;
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

void ShapeBatch::discard() {
  pendingActive_ = false;
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

void ShapeBatch::emitDisc(const Disc& d) {
  // A disc wholly off the target needs no vertices at all: every vertex lies
  // within |r| of the centre on each axis (|cos|, |sin| <= 1 and rounding is
  // monotonic), and a pixel of margin covers the coverage slack.
  if (canDropByCoverage() && std::isfinite(d.x) && std::isfinite(d.y)) {
    const float reach = std::fabs(d.radius) + 1.0f;
    if (d.x + reach < 0 || d.y + reach < 0 || d.x - reach > static_cast<float>(width_) ||
        d.y - reach > static_cast<float>(height_)) {
      counters_.droppedShapes++;
      return;
    }
  }
  const CircleTable& t = circleTable(d.resolution);
  // Member scratch, not stack arrays: a frame this large would be probed page
  // by page on every call.
  if (scratchX_.size() < static_cast<size_t>(d.resolution)) {
    scratchX_.resize(d.resolution);
    scratchY_.resize(d.resolution);
  }
  float* px = scratchX_.data();
  float* py = scratchY_.data();
  for (int i = 0; i < d.resolution; i++) {
    px[i] = circleVertexX(t, d.x, d.radius, i);
    py[i] = circleVertexY(t, d.y, d.radius, i);
  }
  float saved[4];
  std::copy(color_, color_ + 4, saved);
  std::copy(d.color, d.color + 4, color_);
  if (state_.fill) {
    emitPolygon(px, py, d.z, d.resolution);
  } else {
    emitOutline(px, py, d.z, d.resolution);
  }
  std::copy(saved, saved + 4, color_);
}

void ShapeBatch::openCommand(Primitive primitive) {
  if (commands_.empty() || commands_.back().blend != state_.blend ||
      commands_.back().primitive != primitive) {
    commands_.push_back(
        {state_.blend, primitive, static_cast<std::uint32_t>(indices_.size()), 0});
    counters_.commands++;
  }
}

// A convex polygon as a zig-zag strip from vertex n/4 (the bottom of a circle
// on screen) across to the opposite one: (s0, s1, s2), (s1, s2, s3), ... with
// s = n/4, n/4 + 1, n/4 - 1, n/4 + 2, ... For a circle those triangles are
// horizontal bands, so a band that holds no row of pixel centres is rejected
// by its y range alone and a small disc keeps only the few bands its rows
// cross. Which triangulation is used does not change the picture: GL gives a
// point on an edge shared by two triangles to exactly one of them, so any
// triangulation of the same outline covers the same pixels once each.
const std::uint16_t* ShapeBatch::stripOrder(int n) {
  auto build = [](int count, std::vector<std::uint16_t>& out) {
    out.resize(count);
    const int top = count / 4;
    out[0] = static_cast<std::uint16_t>(top);
    for (int k = 1; k < count; k++) {
      const int step = (k + 1) / 2;
      const int v = (k % 2 == 1) ? top + step : top - step;
      out[k] = static_cast<std::uint16_t>(((v % count) + count) % count);
    }
  };
  static const std::vector<std::uint16_t> kRect = [&] {
    std::vector<std::uint16_t> o;
    build(4, o);
    return o;
  }();
  static const std::vector<std::uint16_t> kCircle = [&] {
    std::vector<std::uint16_t> o;
    build(20, o);
    return o;
  }();
  if (n == 4) return kRect.data();
  if (n == 20) return kCircle.data();
  if (static_cast<int>(otherOrder_.size()) != n) build(n, otherOrder_);
  return otherOrder_.data();
}

void ShapeBatch::emitPolygon(const float* px, const float* py, float z, int n) {
  const int triangles = n - 2;
  const std::uint16_t* order = stripOrder(n);
  if (scratchKeep_.size() < static_cast<size_t>(n)) {
    scratchKeep_.resize(n);
    scratchSlot_.resize(n);
  }
  std::uint8_t* keep = scratchKeep_.data();
  int kept = triangles;
  std::fill(keep, keep + triangles, std::uint8_t{1});

  if (canDropByCoverage()) {
    float minX = px[0], maxX = px[0], minY = py[0], maxY = py[0];
    bool nonFinite = false;
    for (int i = 0; i < n; i++) {
      nonFinite = nonFinite || !std::isfinite(px[i]) || !std::isfinite(py[i]);
      minX = std::min(minX, px[i]);
      maxX = std::max(maxX, px[i]);
      minY = std::min(minY, py[i]);
      maxY = std::max(maxY, py[i]);
    }
    if (!nonFinite) {
      if (!boxReachesPixel(minX, maxX, minY, maxY)) {
        kept = 0;
      } else {
        for (int k = 0; k < triangles; k++) {
          const int a = order[k], b = order[k + 1], c = order[k + 2];
          // Most bands of a small disc hold no row of centres: settle those
          // here before the full test.
          int loY, hiY;
          centreRange(std::min(py[a], std::min(py[b], py[c])),
                      std::max(py[a], std::max(py[b], py[c])), height_, loY, hiY);
          if (loY > hiY || !triangleReachesPixel(px[a], py[a], px[b], py[b], px[c], py[c])) {
            keep[k] = 0;
            kept--;
          }
        }
      }
    }
  }
  if (kept == 0) {
    counters_.droppedShapes++;
    return;
  }
  counters_.droppedTriangles += static_cast<std::uint64_t>(triangles - kept);

  // Emit only the vertices the kept triangles use.
  std::uint32_t* slot = scratchSlot_.data();
  constexpr std::uint32_t kUnused = ~0u;
  std::fill(slot, slot + n, kUnused);
  auto use = [&](int i) {
    if (slot[i] == kUnused) {
      slot[i] = static_cast<std::uint32_t>(vertices_.size());
      vertices_.push_back({px[i], py[i], z, color_[0], color_[1], color_[2], color_[3]});
      counters_.vertices++;
    }
    return slot[i];
  };
  openCommand(Primitive::Triangles);
  for (int k = 0; k < triangles; k++) {
    if (!keep[k]) continue;
    const std::uint32_t a = use(order[k]), b = use(order[k + 1]), c = use(order[k + 2]);
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
  }
  commands_.back().indexCount += static_cast<std::uint32_t>(kept * 3);
  counters_.triangles += static_cast<std::uint64_t>(kept);
}

void ShapeBatch::emitOutline(const float* px, const float* py, float z, int n) {
  const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
  for (int i = 0; i < n; i++) {
    vertices_.push_back({px[i], py[i], z, color_[0], color_[1], color_[2], color_[3]});
  }
  counters_.vertices += static_cast<std::uint64_t>(n);
  openCommand(Primitive::Lines);
  for (int i = 0; i < n; i++) {
    indices_.push_back(base + static_cast<std::uint32_t>(i));
    indices_.push_back(base + static_cast<std::uint32_t>((i + 1) % n));
  }
  commands_.back().indexCount += static_cast<std::uint32_t>(2 * n);
  counters_.lines += static_cast<std::uint64_t>(n);
}


bool ShapeBatch::boxReachesPixel(float minX, float maxX, float minY, float maxY) const {
  int loX, hiX, loY, hiY;
  centreRange(minX, maxX, width_, loX, hiX);
  centreRange(minY, maxY, height_, loY, hiY);
  return loX <= hiX && loY <= hiY;
}

bool ShapeBatch::triangleReachesPixel(float ax, float ay, float bx, float by, float cx,
                                      float cy) const {
  // Two equal vertices snap to the same grid point: zero area, no fragment.
  if ((ax == bx && ay == by) || (bx == cx && by == cy) || (cx == ax && cy == ay)) return false;
  int loX, hiX, loY, hiY;
  centreRange(std::min({ay, by, cy}), std::max({ay, by, cy}), height_, loY, hiY);
  if (loY > hiY) return false;
  centreRange(std::min({ax, bx, cx}), std::max({ax, bx, cx}), width_, loX, hiX);
  if (loX > hiX) return false;
  if (static_cast<double>(hiX - loX + 1) * (hiY - loY + 1) > kMaxCandidateCentres) return true;

  const double area2 = (double(bx) - ax) * (double(cy) - ay) - (double(by) - ay) * (double(cx) - ax);
  // Collinear but distinct vertices may snap into a sliver: keep it.
  if (area2 == 0) return true;
  const double sign = area2 > 0 ? 1.0 : -1.0;
  const double ex[3] = {double(bx) - ax, double(cx) - bx, double(ax) - cx};
  const double ey[3] = {double(by) - ay, double(cy) - by, double(ay) - cy};
  const double ox[3] = {ax, bx, cx};
  const double oy[3] = {ay, by, cy};
  double limit[3];
  for (int e = 0; e < 3; e++) limit[e] = -kCoverageSlackPx * std::sqrt(ex[e] * ex[e] + ey[e] * ey[e]);

  for (int j = loY; j <= hiY; j++) {
    const double py = j + 0.5;
    for (int i = loX; i <= hiX; i++) {
      const double px = i + 0.5;
      bool inside = true;
      for (int e = 0; e < 3 && inside; e++) {
        const double side = sign * (ex[e] * (py - oy[e]) - ey[e] * (px - ox[e]));
        inside = side >= limit[e];
      }
      if (inside) return true;
    }
  }
  return false;
}

}  // namespace ofdetail
