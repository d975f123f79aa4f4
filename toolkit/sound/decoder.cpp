#include "sound/decoder.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace ofdetail {

namespace {

// Bytes handed to one mpg123_read: big enough to keep call overhead small,
// small enough that the buffer's slack stays a few hundred KiB.
constexpr size_t kReadChunkSamples = 64 * 1024;
// First allocation: about 1.5 s of 44.1 kHz stereo. Growth is geometric from
// there, so nothing depends on the (untrustworthy) length in the header.
constexpr size_t kInitialCapacitySamples = 128 * 1024;
// mpg123_read only returns "OK, no samples" while it skips data it cannot use;
// this many in a row means it is making no progress and we stop.
constexpr int kMaxIdleReads = 1 << 16;

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

struct Handle {
  mpg123_handle* mh = nullptr;
  ~Handle() {
    if (mh) {
      mpg123_close(mh);
      mpg123_delete(mh);
    }
  }
};

// Grows with realloc, which on glibc remaps large blocks instead of copying.
struct SampleBuffer {
  float* data = nullptr;
  size_t size = 0;      // samples written
  size_t capacity = 0;  // samples allocated
  ~SampleBuffer() { std::free(data); }

  bool reserveFor(size_t extra, uint64_t limit) {
    if (capacity - size >= extra) return true;
    uint64_t want = capacity ? uint64_t(capacity) + capacity / 2 : kInitialCapacitySamples;
    if (want < size + extra) want = size + extra;
    if (want > limit + kReadChunkSamples) want = limit + kReadChunkSamples;
    if (want > SIZE_MAX / sizeof(float)) return false;
    float* grown = static_cast<float*>(std::realloc(data, size_t(want) * sizeof(float)));
    if (!grown) return false;
    data = grown;
    capacity = size_t(want);
    return true;
  }

  void shrinkToFit() {
    if (size == 0 || size == capacity) return;
    if (float* shrunk = static_cast<float*>(std::realloc(data, size * sizeof(float)))) {
      data = shrunk;
      capacity = size;
    }
  }
};

std::string mpgError(mpg123_handle* mh, int err) {
  return mh ? mpg123_strerror(mh) : mpg123_plain_strerror(err);
}

}  // namespace

std::string resolveSoundPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string canonical(resolved);
  std::free(resolved);
  return canonical;
}

bool decodeSoundFile(const std::string& path, SoundData* out, std::string* reason,
                     uint64_t maxSamples) {
  *out = SoundData();
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };

  // O_NONBLOCK so that opening a FIFO with no writer returns at once instead
  // of waiting for one; it is dropped again for the regular file we accept.
  Fd file;
  file.fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file.fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
  struct stat st;
  if (fstat(file.fd, &st) != 0) return fail(std::string("cannot stat: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  const int flags = fcntl(file.fd, F_GETFL);
  if (flags >= 0) fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);

  int err = MPG123_OK;
  Handle h;
  h.mh = mpg123_new(nullptr, &err);
  if (!h.mh) return fail("mpg123_new: " + mpgError(nullptr, err));
  mpg123_param2(h.mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
  // Float output at whatever rate and channel count the file has.
  mpg123_format_none(h.mh);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; i++) {
    mpg123_format(h.mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  }
  if (mpg123_open_fd(h.mh, file.fd) != MPG123_OK) return fail("mpg123_open_fd: " + mpgError(h.mh, 0));

  long rate = 0;
  int channels = 0;
  int encoding = 0;
  err = mpg123_getformat(h.mh, &rate, &channels, &encoding);
  if (err != MPG123_OK) {
    return fail(err == MPG123_DONE ? "no audio frames" : "no MPEG audio: " + mpgError(h.mh, err));
  }
  if (encoding != MPG123_ENC_FLOAT_32 || channels < 1 || rate <= 0 || rate > INT_MAX) {
    return fail("unsupported output format");
  }

  SampleBuffer buf;
  int idleReads = 0;
  std::string stoppedBy;  // why decoding ended before a clean end, if it did
  for (;;) {
    if (!buf.reserveFor(kReadChunkSamples, maxSamples)) return fail("out of memory while decoding");
    size_t bytes = 0;
    err = mpg123_read(h.mh, buf.data + buf.size, kReadChunkSamples * sizeof(float), &bytes);
    buf.size += bytes / sizeof(float);
    if (buf.size > maxSamples) return fail("longer than the decoded-length limit");
    if (err == MPG123_DONE) break;
    if (err == MPG123_NEW_FORMAT) {
      long r = 0;
      int c = 0, e = 0;
      if (mpg123_getformat(h.mh, &r, &c, &e) != MPG123_OK || r != rate || c != channels ||
          e != encoding) {
        stoppedBy = "format changes mid-stream";
        break;
      }
      continue;
    }
    if (err != MPG123_OK) {
      stoppedBy = mpgError(h.mh, err);
      break;
    }
    if (bytes == 0 && ++idleReads > kMaxIdleReads) {
      stoppedBy = "decoder makes no progress";
      break;
    }
    if (bytes != 0) idleReads = 0;
  }

  // Whole frames only: a cut can leave a partial frame's worth in theory.
  buf.size -= buf.size % size_t(channels);
  if (buf.size == 0) return fail(stoppedBy.empty() ? "no audio frames" : stoppedBy);
  buf.shrinkToFit();
  out->frames = int64_t(buf.size / size_t(channels));
  out->channels = channels;
  out->sampleRate = int(rate);
  out->samples.reset(buf.data);
  buf.data = nullptr;
  if (reason) *reason = stoppedBy;  // non-empty: loaded, but the file was cut or damaged
  return true;
}

}  // namespace ofdetail
