// Test hooks of the drawing layer: only in the test build of the toolkit
// (ONDREL_TESTING), never in the shipped programs.
//
// Main thread, like the rest of the drawing layer.
#pragma once

#if !defined(ONDREL_TESTING)
#error "graphics/testing.h is only for the test build (ONDREL_TESTING)"
#endif

#include "graphics/batch.h"
#include "graphics/gl_renderer.h"

namespace ofdetail::testing {

// true: every shape call is its own GL draw (a triangle fan from the shape's
// vertices, colour through glColor4f), nothing batched or dropped. Flushes
// whatever is batched first.
void setPlainPath(bool plain);
bool plainPath();

// false: ofFbo::draw always samples with the texture's own linear filter under
// the current blending, after the window's colour clear: the reference for the
// nearest-filter sampler of 1:1 copies, for opaque copies drawn without
// blending and for the colour clear left out before a copy over the window.
void setFastCopies(bool fast);

const WindowClearCounters& windowClearCounters();
void resetWindowClearCounters();

const BatchCounters& batchCounters();
void resetBatchCounters();

// Makes ofFbo::allocate see a driver without framebuffer objects (from the
// next rendererSetup, or at once when a context is alive).
void hideFramebufferSupport(bool hide);

}  // namespace ofdetail::testing
