// CD music over generated tracks: track choice, pause reasons, stepping and the play range.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cd_music_fixture.h"
#include "media/cd_audio.h"
#include "platform/cdaudio/cdaudio.h"
#include "media/media_state.h"

namespace {

using CdMusic = MusicFolderTest;

// The folder holds no tracks, so CDPlay returns 0, yet the device it opened stays open: CDAbort
// reports 1 and the id is still not -1.
TEST_F(CdMusic, NoDiscPlaysNothing) {
  EXPECT_EQ(CDPlay(), 0);
  EXPECT_EQ(CDGetPlayState(), CD_STATE_NONE);
  EXPECT_EQ(CDAbort(), 1) << "nothing was played: the device stays open";
  EXPECT_NE(mediaState.cdDeviceId, -1);
}

// The fixture starts cdTrack at 1, and track 1 counts as the data track. Two files therefore give
// a count of 3 and play moves on to 2. Stepping skips track 1 both ways: next from 3 lands on 2,
// previous from 2 lands on 3.
TEST_F(CdMusic, PlayFromTheDataTrackStartsTrackTwo) {
  WriteMusicTrack(dir / "track02.wav", 20);
  WriteMusicTrack(dir / "track03.wav", 20);
  ASSERT_EQ(CDPlay(), 1);
  EXPECT_EQ(mediaState.cdTrack, 2);
  EXPECT_EQ(mediaState.cdTrackCount, 3);
  EXPECT_EQ(CDGetPlayState(), CD_STATE_PLAYING);
  EXPECT_EQ(CDNextTrack(), 1);
  EXPECT_EQ(mediaState.cdTrack, 3);
  EXPECT_EQ(CDNextTrack(), 1) << "wraps past the data track";
  EXPECT_EQ(mediaState.cdTrack, 2);
  EXPECT_EQ(CDPreviousTrack(), 1);
  EXPECT_EQ(mediaState.cdTrack, 3);
  EXPECT_EQ(CDStop(), 1);
  EXPECT_EQ(CDGetPlayState(), CD_STATE_STOPPED);
}

TEST_F(CdMusic, PauseReasonsHoldTheMusicUntilTheLastClears) {
  WriteMusicTrack(dir / "track02.wav", 20);
  ASSERT_EQ(CDPlay(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(CDSetPauseReason(CD_REASON_MOVIES), 1);
  EXPECT_EQ(mediaState.cdPlayState, CD_STATE_PAUSED_FOR_REASON);
  // The low byte of a position is its track number; the bytes above it depend on how long the
  // track ran, so they stay unchecked.
  EXPECT_EQ(mediaState.cdSavedPosition & 0xFF, 2u);
  EXPECT_EQ(CDSetPauseReason(CD_REASON_HALTED), 1);
  // Clearing one reason returns 0 while the other still holds the music; only the call that
  // empties the set resumes it and returns 1.
  EXPECT_EQ(CDClearPauseReason(CD_REASON_MOVIES), 0);
  EXPECT_EQ(CDGetPlayState(), CD_STATE_PAUSED_FOR_REASON);
  EXPECT_EQ(CDClearPauseReason(CD_REASON_HALTED), 1);
  EXPECT_EQ(mediaState.cdPlayState, CD_STATE_PLAYING);
  EXPECT_EQ(mediaState.cdPauseReasons, 0);
}

TEST_F(CdMusic, AReasonWhileStoppedPausesNothingAndStays) {
  WriteMusicTrack(dir / "track02.wav", 20);
  ASSERT_EQ(CDPlay(), 1);
  ASSERT_EQ(CDStop(), 1);
  // The 0 says nothing was paused, but the reason is recorded all the same. Clearing it later also
  // returns 0, as there is no music to resume.
  EXPECT_EQ(CDSetPauseReason(CD_REASON_MOVIES), 0);
  EXPECT_EQ(mediaState.cdPlayState, CD_STATE_STOPPED);
  EXPECT_EQ(mediaState.cdPauseReasons, CD_REASON_MOVIES);
  EXPECT_EQ(CDClearPauseReason(CD_REASON_MOVIES), 0);
}

// Halted and back while no music played, then music and a movie: the movie's end resumes it.
TEST_F(CdMusic, AReasonClearedWhileStoppedDoesNotHoldALaterPause) {
  WriteMusicTrack(dir / "track02.wav", 20);
  // If this reason stayed in the set, clearing the movie's reason below would not empty it and the
  // music would remain paused.
  EXPECT_EQ(CDSetPauseReason(CD_REASON_HALTED), 0);
  EXPECT_EQ(CDClearPauseReason(CD_REASON_HALTED), 0);
  ASSERT_EQ(CDPlay(), 1);
  ASSERT_EQ(CDSetPauseReason(CD_REASON_MOVIES), 1);
  EXPECT_EQ(CDClearPauseReason(CD_REASON_MOVIES), 1);
  EXPECT_EQ(mediaState.cdPlayState, CD_STATE_PLAYING);
  EXPECT_EQ(mediaState.cdPauseReasons, 0);
}

TEST_F(CdMusic, ThePauseButtonKeepsThePositionForPlay) {
  WriteMusicTrack(dir / "track02.wav", 20);
  ASSERT_EQ(CDPlay(), 1);
  ASSERT_EQ(CDPause(), 1);
  EXPECT_EQ(CDGetPlayState(), CD_STATE_PAUSED);
  EXPECT_EQ(CDPause(), 1);
  ASSERT_EQ(CDPlay(), 1);
  EXPECT_EQ(CDGetPlayState(), CD_STATE_PLAYING);
  EXPECT_EQ(CDEject(), 1);
  EXPECT_EQ(mediaState.cdDeviceId, -1);
  EXPECT_EQ(mediaState.cdPlayState, CD_STATE_NONE);
}

TEST_F(CdMusic, TheOnlyAudioTrackEndsTheMusicAtItsEnd) {
  // A track of 0.3 seconds reaches its end by itself; the 20 second limit below only keeps the
  // loop from running forever.
  WriteMusicTrack(dir / "track02.wav", 0.3);
  ASSERT_EQ(CDPlay(), 1);
  EXPECT_EQ(CDNextTrack(), 0) << "no other audio track";
  // At its end the notice finds no next track; the device then reports stopped.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (CDGetPlayState() == CD_STATE_PLAYING && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(CDGetPlayState(), CD_STATE_STOPPED);
  EXPECT_EQ(mediaState.cdTrack, 2);
}

TEST(CdPlayRange, TrackEndCarriesTheTrackLength) {
  // Shifts bind before |, so this is 0x0A0504 with the minutes in the low byte. A position has the
  // track there instead, which moves the length up one byte: track 3 gives 0x0A050403.
  const uint32_t length = 4 | 5 << 8 | 10 << 16;  // 4 minutes, 5 seconds, 10 frames
  EXPECT_EQ(CDTrackEnd(3, length), 3u + (4u << 8) + (5u << 16) + (10u << 24));
}

}  // namespace
