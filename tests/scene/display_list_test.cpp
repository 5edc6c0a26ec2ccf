// The display list: records, end markers, deferred calls, suspension and capacity.
#include <gtest/gtest.h>

#include <vector>

#include "scene/display_list.h"
#include "display/renderer.h"
#include "scene/scene_state.h"

namespace {

// Exercises the display list's cycle on a plain word buffer: recording writes drawing records and
// deferred calls, an end marker closes each list, and replaying walks the words and runs the
// calls. Recording state, write position, limit and overflow flag are shared globals, so the
// fixture resets them around each test. Tests set the write position before recording, then check
// the raw words or the effects of a replay.
int calls = 0;
std::vector<uint32_t>* nested = nullptr;

// Adds its argument rather than one, so the total shows which calls ran.
void CountCall(int32_t argument) { calls += argument; }

// A deferred routine that draws a polygon of its own while the replay runs.
void RecordInsideReplay(int32_t) {
  ScreenVertex a = {}, b = {}, c = {};
  ScreenVertex* p[] = {&a, &b, &c};
  // Moves the write position to the other buffer first, so a stray record would show there.
  SetDisplayListWritePos(nested->data());
  RndPolyFlat(p, 3, 9);  // recording is off during a replay: nothing is written
  EndDisplayList();
}

class DisplayListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fill pattern makes untouched words recognisable.
    words.assign(256, 0xABABABAB);
    SetDisplayListLimit(nullptr);
    SetDisplayListReplayEnd(nullptr);
    SetDisplayListWritePos(words.data());
    StopDisplayListRecording();
    frameState.displayListOverflowF = 0;
    calls = 0;
  }
  void TearDown() override {
    StopDisplayListRecording();
    // The limit may point into words, which is destroyed with the fixture.
    SetDisplayListLimit(nullptr);
  }
  std::vector<uint32_t> words;
};

TEST_F(DisplayListTest, EmptyListReplaysToJustAfterItsMarker) {
  StartDisplayListRecording();
  EndDisplayList();
  EXPECT_EQ(ReplayDisplayList(words.data()), words.data() + 1);
}

TEST_F(DisplayListTest, EndMarkerIsWrittenOnlyWhileRecording) {
  EndDisplayList();
  EXPECT_EQ(GetDisplayListWritePos(), words.data());
  EXPECT_EQ(words[0], 0xABABABABu);
}

TEST_F(DisplayListTest, ConsecutiveReplaysWalkConsecutiveLists) {
  StartDisplayListRecording();
  RecordDeferredCall(CountCall, 1);
  EndDisplayList();
  // Ending a list leaves recording on, so this call starts a second list right after the first
  // marker.
  RecordDeferredCall(CountCall, 10);
  EndDisplayList();
  frameState.displayListReplayPos = words.data();
  ReplayNextDisplayList();
  EXPECT_EQ(calls, 1);
  ReplayNextDisplayList();
  // 1 + 10; replaying the first list twice would give 2.
  EXPECT_EQ(calls, 11);
}

TEST_F(DisplayListTest, DeferredRoutineRecordsNothingDuringAReplay) {
  std::vector<uint32_t> other(64, 0xCDCDCDCD);
  nested = &other;
  StartDisplayListRecording();
  RecordDeferredCall(RecordInsideReplay, 0);
  EndDisplayList();
  ReplayDisplayList(words.data());
  EXPECT_EQ(other[0], 0xCDCDCDCDu);
  EXPECT_EQ(DisplayListRecording(), 1);  // restored after the replay
}

TEST_F(DisplayListTest, RecordsCarryScreenPositionsAndAttributes) {
  ScreenVertex v[3] = {};
  int32_t colours[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  ScreenVertex* p[3];
  for (int i = 0; i < 3; ++i) {
    v[i].screenX = (i + 1) << 16;
    v[i].screenY = (i + 5) << 16;
    v[i].attributes = colours[i];
    p[i] = &v[i];
  }
  StartDisplayListRecording();
  RecordPolyGouraud(p, 3);
  EndDisplayList();
  ASSERT_EQ(int32_t(words[0]), DL_GOURAUD);
  EXPECT_EQ(words[1], 3u);
  EXPECT_EQ(int32_t(words[2]), 1 << 16);
  EXPECT_EQ(int32_t(words[3]), 5 << 16);
  // Two header words, then five per vertex (x, y, three colour terms): 2 + 10 + 4 = word 16, with
  // the end marker at 17.
  EXPECT_EQ(words[2 + 5 * 2 + 4], 9u);  // third vertex, third colour term
  EXPECT_EQ(int32_t(words[2 + 5 * 3]), DL_END);
}

TEST_F(DisplayListTest, PolygonsGrownByClippingPastThirtyCornersAreKept) {
  std::vector<ScreenVertex> v(40);
  std::vector<ScreenVertex*> p;
  for (auto& x : v) p.push_back(&x);
  StartDisplayListRecording();
  words.assign(512, 0);
  // Growing the vector can move its storage, so the position set in SetUp may be stale.
  SetDisplayListWritePos(words.data());
  RecordPolyFlat(p.data(), 40, 1);
  EXPECT_EQ(words[1], 40u);
  EXPECT_EQ(frameState.displayListOverflowF, 0);
}

TEST_F(DisplayListTest, FullBufferStopsRecordingAndEndsTheList) {
  SetDisplayListLimit(words.data() + 16);
  StartDisplayListRecording();
  for (int i = 0; i < 10; ++i) RecordDeferredCall(CountCall, 1);
  EXPECT_EQ(frameState.displayListOverflowF, 1);
  EXPECT_EQ(DisplayListRecording(), 0);
  ASSERT_LE(GetDisplayListWritePos(), words.data() + 16);
  SetDisplayListLimit(nullptr);
  ReplayDisplayList(words.data());
  // Recording calls nothing, so the total counts only replayed calls: three fit in 16 words with
  // the marker, a fourth does not.
  EXPECT_EQ(calls, 3);  // what fitted, then the end marker
}

}  // namespace
