// Test hooks of the drawing layer (see graphics/testing.h); empty outside the
// test build.
#if defined(ONDREL_TESTING)

#include "graphics/testing.h"

#include "graphics/gl_fbo.h"
#include "graphics/gl_renderer.h"

namespace ofdetail::testing {

void setPlainPath(bool plain) {
  // Shapes already batched are drawn under the path they were issued on, before the switch takes
  // effect.
  renderer().flush();
  renderer().plainPath = plain;
}

bool plainPath() { return renderer().plainPath; }

void setFastCopies(bool fast) { renderer().fastCopies = fast; }

// This reference is live, not a snapshot: copy the counters before drawing more if two readings
// are to be compared.
const WindowClearCounters& windowClearCounters() { return renderer().windowClears; }

void resetWindowClearCounters() { renderer().windowClears = WindowClearCounters{}; }

const BatchCounters& batchCounters() { return renderer().batch().counters(); }

void resetBatchCounters() { renderer().batch().resetCounters(); }

void hideFramebufferSupport(bool hide) { setFramebufferSupportHidden(hide); }

}  // namespace ofdetail::testing

#endif
