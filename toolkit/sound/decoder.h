// Turning a sound-file path into decoded samples: path resolution and the
// whole-file MP3 decode (libmpg123, reader interface on a regular file only).
//
// Main thread (or any one thread at a time per call; no shared state beyond
// libmpg123's own). Failures never throw: decodeSoundFile returns false with a
// one-line reason and leaves *out empty. mpg123's own console messages are
// switched off; its errors reach us only as the reason text.
#pragma once

#include <cstdint>
#include <string>

#include "sound/sound_data.h"

namespace ofdetail {

// The largest decode we accept, in samples (all channels). Generous (8 GiB of
// floats) but finite, so a hostile or corrupt file cannot run memory out.
constexpr uint64_t kMaxDecodedSamples = uint64_t(1) << 31;

// An absolute path that exists is replaced by its canonical form (links, "."
// and ".." resolved); anything else is returned exactly as written.
std::string resolveSoundPath(const std::string& path);

// Decodes the whole file at `path` (already resolved) to float, gapless. A
// file cut short keeps the audio before the cut; a decode that yields no
// samples, a path that is not a regular file, or more than `maxSamples`
// samples is a failure.
bool decodeSoundFile(const std::string& path, SoundData* out, std::string* reason,
                     uint64_t maxSamples = kMaxDecodedSamples);

}  // namespace ofdetail
