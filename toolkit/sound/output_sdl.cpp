#include <SDL.h>

#include "log/ofLog.h"
#include "sound/output.h"

#if defined(ONDREL_HAVE_ALSA) && ONDREL_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace ofdetail {

namespace {

#if defined(ONDREL_HAVE_ALSA) && ONDREL_HAVE_ALSA
// ALSA prints its configuration errors straight to stderr (a machine with no
// sound card gets a dozen lines). SDL reaches the same libasound, so one
// handler installed here silences it for SDL too.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

void forwardSdlLog(void*, int, SDL_LogPriority, const char* message) {
  ofLogVerbose("SDL", message ? message : "");
}

class SdlOutput final : public AudioOutput {
 public:
  SdlOutput(SDL_AudioDeviceID device, int rate) : device_(device), rate_(rate) {}
  ~SdlOutput() override { stop(); }
  const char* name() const override { return "sdl"; }
  int sampleRate() const override { return rate_; }
  bool start() override {
    if (!device_) return false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }
  void stop() override {
    if (!device_) return;
    // Closing waits for the device thread, so no callback runs afterwards.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

 private:
  SDL_AudioDeviceID device_;
  int rate_;
};

void sdlCallback(void* user, Uint8* stream, int len) {
  const RenderCallback* render = static_cast<const RenderCallback*>(user);
  render->fn(render->user, reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

// SDL keeps the pointer it is given for the device's life; one engine, one
// device, so a single static slot is enough.
RenderCallback gSdlRender;

}  // namespace

std::unique_ptr<AudioOutput> openSdlOutput(int preferredRate, RenderCallback render,
                                           std::string* whyNot) {
#if defined(ONDREL_HAVE_ALSA) && ONDREL_HAVE_ALSA
  snd_lib_error_set_handler(quietAlsa);
#endif
  SDL_LogSetOutputFunction(forwardSdlLog, nullptr);
  // Audio pulls in SDL's event subsystem, which would otherwise take over
  // SIGINT and SIGTERM from the frame loop.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (whyNot) *whyNot = SDL_GetError();
    return nullptr;
  }
  gSdlRender = render;
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = preferredRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kOutputBlockFrames;
  want.callback = sdlCallback;
  want.userdata = &gSdlRender;
  SDL_AudioSpec have;
  SDL_zero(have);
  // The device may pick its own rate (the mixer resamples); SDL converts the
  // sample format and channel count if the hardware wants others.
  SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0 || have.freq <= 0) {
    if (whyNot) *whyNot = SDL_GetError();
    if (device) SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    return nullptr;
  }
  return std::make_unique<SdlOutput>(device, have.freq);
}

}  // namespace ofdetail
