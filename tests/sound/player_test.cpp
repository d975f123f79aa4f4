// The player's life cycle: each player drives one channel of its own, a
// destroyed player's channel is gone at once, the engine shuts down cleanly
// (also when never started, twice, or under a live player), and the testing
// build's path substitute is honoured.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

#include "sound/ofSoundPlayer.h"
#include "sound/testing.h"
#include "sound_fixtures.h"

namespace {

class Player : public ::testing::Test {
 protected:
  void SetUp() override { ofdetail::testing::forceNullSoundOutput(true); }
  void TearDown() override {
    ofdetail::soundShutdown();
    unsetenv("ONDREL_TEST_SOUND_PATH");
  }
  const std::string tone = soundtest::makeMp3("tone_3s", 3.0, 44100, 2, "sine 440 sine 660");
};

TEST(PlayerEngine, ShutdownWithoutAStartIsHarmlessAndIdempotent) {
  ofdetail::soundShutdown();
  ofdetail::soundShutdown();
  EXPECT_EQ(ofdetail::testing::soundOutputName(), "");
  ofSoundPlayer unused;  // constructing touches no engine
  EXPECT_EQ(ofdetail::testing::soundOutputName(), "");
}

TEST_F(Player, LoadStartsTheEngineAndPlayRestartsItsOwnChannel) {
  ofSoundPlayer player;
  ASSERT_TRUE(player.load(tone));
  EXPECT_EQ(ofdetail::testing::soundOutputName(), "null");
  EXPECT_FALSE(player.isPlaying());
  player.play();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  player.play();  // from the start again, on a new channel: still one voice
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_LT(player.getPositionSeconds(), 0.2f);
  EXPECT_EQ(ofdetail::testing::activeSoundVoices(), 1);
  player.stop();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.getPositionSeconds(), 0.0f);
}

TEST_F(Player, DestroyingAPlayingPlayerStopsItsChannelAtOnce) {
  auto keep = std::make_unique<ofSoundPlayer>();
  auto doomed = std::make_unique<ofSoundPlayer>();
  ASSERT_TRUE(keep->load(tone));
  ASSERT_TRUE(doomed->load(tone));
  keep->play();
  doomed->play();
  doomed->setLoop(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(ofdetail::testing::activeSoundVoices(), 2);
  doomed.reset();
  EXPECT_EQ(ofdetail::testing::activeSoundVoices(), 1);
  EXPECT_TRUE(keep->isPlaying());
}

TEST_F(Player, SurvivesTheEngineShuttingDownUnderIt) {
  ofSoundPlayer player;
  ASSERT_TRUE(player.load(tone));
  player.play();
  player.setLoop(true);
  ofdetail::soundShutdown();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_TRUE(player.isLoaded());
  player.setVolume(0.3f);
  player.setLoop(false);
  player.play();  // a later use starts the engine again
  EXPECT_TRUE(player.isPlaying());
  ofdetail::soundShutdown();
}  // destroyed after shutdown: nothing to stop, nothing to crash on

TEST_F(Player, VolumeIsStoredWithinZeroToOne) {
  ofSoundPlayer player;  // nothing loaded: still stored
  struct Row {
    float in, out;
  } rows[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {2.0f, 1.0f}, {-1.0f, 0.0f},
              {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const Row& row : rows) {
    player.setVolume(row.in);
    EXPECT_EQ(player.getVolume(), row.out) << row.in;
  }
}

TEST_F(Player, TheTestingBuildLoadsTheSubstitutePath) {
  setenv("ONDREL_TEST_SOUND_PATH", tone.c_str(), 1);
  ofSoundPlayer player;
  EXPECT_TRUE(player.load("/nonexistent/hammer.mp3"));
  EXPECT_TRUE(player.isLoaded());
}

}  // namespace
