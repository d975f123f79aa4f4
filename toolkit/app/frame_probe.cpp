#include "app/frame_probe.h"

#ifdef ONDREL_TESTING

#include <GL/glew.h>

#include <string>

#include "app/testing.h"
#include "sound/spectrum.h"
#include "sound/testing.h"

namespace ofdetail {

namespace {
bool g_spectrumSeen = false;
int g_glErrorsTraced = 0;
// A driver that reports an error every frame must not flood the trace.
constexpr int kMaxGlErrorLines = 32;
}  // namespace

void probeFrame(long long frame) {
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    if (g_glErrorsTraced < kMaxGlErrorLines) {
      g_glErrorsTraced++;
      testing::trace("gl-error 0x%x frame=%lld", e, frame);
    }
  }
  if (frame == 1) {
    const std::string name = testing::soundOutputName();
    testing::trace("sound-output %s %d", name.empty() ? "none" : name.c_str(),
                   testing::soundOutputRate());
  }
  if (!g_spectrumSeen) {
    // The published set, not ofSoundGetSpectrum: reading it has no effect on
    // what the application's next request returns.
    float levels[kSpectrumBins];
    readPublishedSpectrum(levels);
    for (float level : levels) {
      if (level > 0.0f) {
        g_spectrumSeen = true;
        testing::trace("spectrum-live frame=%lld", frame);
        break;
      }
    }
  }
}

}  // namespace ofdetail

#endif
