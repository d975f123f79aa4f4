// Our decoder turns MP3 files into the samples an independent decoder (ffmpeg)
// makes, gapless and exact in length, keeps what a cut file holds, refuses
// what is over its size limit, and resolves paths as the player needs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "sound/decoder.h"
#include "sound_fixtures.h"

namespace {

using ofdetail::SoundData;

struct PeerCase {
  const char* name;
  double seconds;
  int rate;
  int channels;
  const char* synth;
  const char* lame;
};

void PrintTo(const PeerCase& c, std::ostream* os) { *os << c.name; }

class DecoderAgainstPeer : public ::testing::TestWithParam<PeerCase> {};

TEST_P(DecoderAgainstPeer, SamplesAndLengthMatchFfmpeg) {
  const PeerCase& c = GetParam();
  const std::string path =
      soundtest::makeMp3(c.name, c.seconds, c.rate, c.channels, c.synth, "vol 0.8", c.lame);

  SoundData sound;
  std::string reason;
  ASSERT_TRUE(ofdetail::decodeSoundFile(path, &sound, &reason)) << reason;
  EXPECT_EQ(sound.sampleRate, c.rate);
  EXPECT_EQ(sound.channels, c.channels);
  // Gapless: the encoder's delay and padding are gone, so the length is the
  // source's to the frame (88200 for 2.00 s at 44.1 kHz, not lame's 89856).
  EXPECT_EQ(sound.frames, std::llround(c.seconds * c.rate));

  const std::vector<float> peer = soundtest::ffmpegDecode(path);
  ASSERT_FALSE(peer.empty()) << "ffmpeg could not decode " << path;
  ASSERT_EQ(int64_t(peer.size()), sound.frames * sound.channels) << "ffmpeg trims differently";
  double worst = 0;
  for (size_t i = 0; i < peer.size(); i++) {
    worst = std::max(worst, double(std::fabs(peer[i] - sound.samples[i])));
  }
  // Two float decoders differ only by rounding in their synthesis filters.
  EXPECT_LT(worst, 1e-4) << "largest sample difference";
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DecoderAgainstPeer,
    ::testing::Values(PeerCase{"stereo44k_2s", 2.0, 44100, 2, "sine 440 sine 660", "-b 128"},
                      PeerCase{"mono22k_1s5", 1.5, 22050, 1, "sine 300", "-b 64"},
                      PeerCase{"stereo48k_vbr", 0.5, 48000, 2, "pinknoise", "-V 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decoder, FileCutShortKeepsTheAudioBeforeTheCut) {
  const std::string whole = soundtest::makeMp3("stereo44k_2s", 2.0, 44100, 2,
                                               "sine 440 sine 660", "vol 0.8", "-b 128");
  std::vector<char> bytes = soundtest::readFile(whole);
  const std::string cut = soundtest::makeScratchDir("cut") + "/half.mp3";
  soundtest::writeFile(cut, bytes.data(), bytes.size() / 2);

  SoundData full, part;
  std::string reason;
  ASSERT_TRUE(ofdetail::decodeSoundFile(whole, &full, &reason)) << reason;
  ASSERT_TRUE(ofdetail::decodeSoundFile(cut, &part, &reason)) << reason;
  // The header still promises 88200 frames; only what is there is decoded.
  EXPECT_GT(part.frames, full.frames * 4 / 10);
  EXPECT_LT(part.frames, full.frames * 6 / 10);
  // Everything but the last frame or two before the cut decodes identically.
  const int64_t compare = (part.frames - 2 * 1152) * part.channels;
  ASSERT_GT(compare, 0);
  for (int64_t i = 0; i < compare; i++) {
    ASSERT_EQ(part.samples[i], full.samples[i]) << "sample " << i;
  }
}

TEST(Decoder, RefusesADecodeLongerThanItsLimit) {
  const std::string path = soundtest::makeMp3("stereo44k_2s", 2.0, 44100, 2,
                                              "sine 440 sine 660", "vol 0.8", "-b 128");
  const uint64_t samples = 88200 * 2;
  struct Row {
    uint64_t limit;
    bool loads;
  } rows[] = {{1000, false}, {samples - 1, false}, {samples, true}};
  for (const Row& row : rows) {
    SoundData sound;
    std::string reason;
    EXPECT_EQ(ofdetail::decodeSoundFile(path, &sound, &reason, row.limit), row.loads)
        << "limit " << row.limit << ": " << reason;
    if (!row.loads) {
      EXPECT_EQ(sound.samples, nullptr);
      EXPECT_EQ(sound.frames, 0);
      EXPECT_NE(reason.find("limit"), std::string::npos) << reason;
    }
  }
}

TEST(ResolveSoundPath, CanonicalWhenAbsoluteAndPresentOtherwiseAsWritten) {
  const std::string dir = soundtest::makeScratchDir("resolve");
  soundtest::writeFile(dir + "/real.mp3", "x", 1);
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink((dir + "/real.mp3").c_str(), (dir + "/sub/link.mp3").c_str()), 0);
  ASSERT_EQ(symlink((dir + "/gone.mp3").c_str(), (dir + "/dangling.mp3").c_str()), 0);

  struct Row {
    std::string in, out;
  } rows[] = {
      {dir + "/./sub/../real.mp3", dir + "/real.mp3"},
      {dir + "/sub/link.mp3", dir + "/real.mp3"},
      {dir + "/sub/./../missing.mp3", dir + "/sub/./../missing.mp3"},
      {dir + "/dangling.mp3", dir + "/dangling.mp3"},
      {"relative/../real.mp3", "relative/../real.mp3"},
      {"", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(ofdetail::resolveSoundPath(row.in), row.out) << row.in;
}

}  // namespace
