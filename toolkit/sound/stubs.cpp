// TEMPORARY placeholders so the programs link while sound is written; to be
// deleted by whoever implements toolkit/sound.
#include "sound/ofSoundPlayer.h"
namespace ofdetail { class SoundPlayerImpl {}; void soundShutdown() {} }
ofSoundPlayer::ofSoundPlayer() {}
ofSoundPlayer::~ofSoundPlayer() {}
bool ofSoundPlayer::load(const std::string&, bool) { return false; }
void ofSoundPlayer::unload() {}
void ofSoundPlayer::setVolume(float) {}
void ofSoundPlayer::play() {}
void ofSoundPlayer::stop() {}
void ofSoundPlayer::setLoop(bool) {}
bool ofSoundPlayer::isLoaded() const { return false; }
bool ofSoundPlayer::isPlaying() const { return false; }
float ofSoundPlayer::getVolume() const { return 0; }
float ofSoundPlayer::getPositionSeconds() const { return 0; }
float* ofSoundGetSpectrum(int) { static float s[8192]; return s; }
