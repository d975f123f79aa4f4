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

bool sameCentreAndColour(const float* ca, float x, float y, float z, const float* cb,
                         float px, float py, float pz) {
  return x == px && y == py && z == pz && ca[0] == cb[0] && ca[1] == cb[1] &&
         ca[2] == cb[2] && ca[3] == cb[3];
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
}

void ShapeBatch::setColor(float r, float g, float b, float a) {
  color_[0] = r;
  color_[1] = g;
  color_[2] = b;
  color_[3] = a;
}

void ShapeBatch::addCircle(float x, float y, float z, float radius, int resolution) {
  counters_.shapes++;
  resolution = clampResolution(resolution);
  // radius >= 0 is false for NaN: such a circle never joins a run.
  const bool mergeable = !state_.blend && state_.fill && radius >= 0;
  if (pendingActive_) {
    if (mergeable && pending_.resolution == resolution &&
        sameCentreAndColour(pending_.color, pending_.x, pending_.y, pending_.z, color_, x, y,
                            z)) {
      pending_.radius = std::max(pending_.radius, radius);
      counters_.droppedShapes++;
      return;
    }
    pendingActive_ = false;
    emitDisc(pending_);
  }
  Disc d{x, y, z, radius, {color_[0], color_[1], color_[2], color_[3]}, resolution};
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
  const CircleTable& t = circleTable(d.resolution);
  float px[kMaxCircleResolution];
  float py[kMaxCircleResolution];
  for (int i = 0; i < d.resolution; i++) {
    px[i] = circleVertexX(t, d.x, d.radius, i);
    py[i] = circleVertexY(t, d.y, d.radius, i);
  }
  const float saved[4] = {color_[0], color_[1], color_[2], color_[3]};
  setColor(d.color[0], d.color[1], d.color[2], d.color[3]);
  if (state_.fill) {
    emitPolygon(px, py, d.z, d.resolution);
  } else {
    emitOutline(px, py, d.z, d.resolution);
  }
  setColor(saved[0], saved[1], saved[2], saved[3]);
}

void ShapeBatch::openCommand(Primitive primitive) {
  if (commands_.empty() || commands_.back().blend != state_.blend ||
      commands_.back().primitive != primitive) {
    commands_.push_back(
        {state_.blend, primitive, static_cast<std::uint32_t>(indices_.size()), 0});
    counters_.commands++;
  }
}

// A convex polygon as a fan from vertex 0: (0, i, i + 1). Which triangulation
// is used does not matter for the picture, since GL gives a point on an edge
// shared by two triangles to exactly one of them.
void ShapeBatch::emitPolygon(const float* px, const float* py, float z, int n) {
  const int fanTriangles = n - 2;
  bool keep[kMaxCircleResolution];
  int kept = fanTriangles;
  std::fill(keep, keep + fanTriangles, true);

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
        for (int i = 0; i < fanTriangles; i++) {
          if (!triangleReachesPixel(px[0], py[0], px[i + 1], py[i + 1], px[i + 2], py[i + 2])) {
            keep[i] = false;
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
  counters_.droppedTriangles += static_cast<std::uint64_t>(fanTriangles - kept);

  // Emit only the vertices the kept triangles use.
  std::uint32_t slot[kMaxCircleResolution];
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
  for (int i = 0; i < fanTriangles; i++) {
    if (!keep[i]) continue;
    const std::uint32_t a = use(0), b = use(i + 1), c = use(i + 2);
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

namespace {

// Index range [lo, hi] of pixel centres c + 0.5 within [minV - slack, maxV +
// slack] and inside 0 .. size-1; empty when lo > hi. In double so the bounds
// are not rounded towards a centre they do not reach.
void centreRange(double minV, double maxV, int size, double& lo, double& hi) {
  const double s = kCoverageSlackPx;
  lo = std::max(std::ceil(minV - s - 0.5), 0.0);
  hi = std::min(std::floor(maxV + s - 0.5), static_cast<double>(size) - 1.0);
}

}  // namespace

bool ShapeBatch::boxReachesPixel(float minX, float maxX, float minY, float maxY) const {
  double loX, hiX, loY, hiY;
  centreRange(minX, maxX, width_, loX, hiX);
  centreRange(minY, maxY, height_, loY, hiY);
  return loX <= hiX && loY <= hiY;
}

bool ShapeBatch::triangleReachesPixel(float ax, float ay, float bx, float by, float cx,
                                      float cy) const {
  // Two equal vertices snap to the same grid point: zero area, no fragment.
  if ((ax == bx && ay == by) || (bx == cx && by == cy) || (cx == ax && cy == ay)) return false;
  const double minX = std::min({ax, bx, cx}), maxX = std::max({ax, bx, cx});
  const double minY = std::min({ay, by, cy}), maxY = std::max({ay, by, cy});
  double loX, hiX, loY, hiY;
  centreRange(minX, maxX, width_, loX, hiX);
  centreRange(minY, maxY, height_, loY, hiY);
  if (loX > hiX || loY > hiY) return false;
  if ((hiX - loX + 1) * (hiY - loY + 1) > kMaxCandidateCentres) return true;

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

  for (double j = loY; j <= hiY; j++) {
    const double py = j + 0.5;
    for (double i = loX; i <= hiX; i++) {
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
