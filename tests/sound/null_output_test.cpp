// Without a sound device the null output plays in real time: the play position
// follows the wall clock, a looping sound keeps going and a non-looping one
// ends when its length has passed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sound/ofSoundPlayer.h"
#include "sound/testing.h"
#include "sound_fixtures.h"

namespace {

using Clock = std::chrono::steady_clock;

class NullOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ofdetail::soundShutdown();
    ofdetail::testing::forceNullSoundOutput(true);
  }
  void TearDown() override {
    ofdetail::soundShutdown();
    ofdetail::testing::forceNullSoundOutput(false);
  }
};

double secondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

TEST_F(NullOutput, PositionFollowsTheWallClock) {
  const std::string path = soundtest::makeMp3("tone_3s", 3.0, 44100, 2, "sine 440 sine 660");
  ofSoundPlayer player;
  ASSERT_TRUE(player.load(path));
  ASSERT_EQ(ofdetail::testing::soundOutputName(), "null");
  const auto started = Clock::now();
  player.play();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double position = player.getPositionSeconds();
  const double wall = secondsSince(started);
  // Within a few output blocks (11.6 ms each) plus scheduling slack.
  EXPECT_NEAR(position, wall, 0.1) << "played " << position << " s in " << wall << " s";
  EXPECT_TRUE(player.isPlaying());
}

TEST_F(NullOutput, LoopingGoesOnAndAPlainPlayEndsOnTime) {
  const std::string path = soundtest::makeMp3("tone_0s3", 0.3, 44100, 2, "sine 440 sine 660");
  ofSoundPlayer looping, once;
  ASSERT_TRUE(looping.load(path));
  ASSERT_TRUE(once.load(path));
  looping.play();
  looping.setLoop(true);
  once.play();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(once.isPlaying()) << "ended early";
  std::this_thread::sleep_for(std::chrono::milliseconds(550));
  EXPECT_FALSE(once.isPlaying()) << "still playing after its length";
  EXPECT_TRUE(looping.isPlaying());
  EXPECT_LT(looping.getPositionSeconds(), 0.3f);
  EXPECT_EQ(ofdetail::testing::activeSoundVoices(), 1);
}

}  // namespace
