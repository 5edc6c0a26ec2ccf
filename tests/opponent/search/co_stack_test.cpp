// The C.O. stack: pushes and pops in reverse order, refused overflow and underflow, and the
// physics state saved and put back byte for byte.
#include <cstring>

#include "search_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

// Exercises a byte stack that saves search data and the physics state around trial simulations. A
// push copies a block in and raises the top; a pop copies the topmost bytes back out, with the
// size supplied by the caller, so pops have to mirror the pushes. Calls that do not fit return 0,
// leave the top where it was and raise a fault flag. The buffer pointer has to be set before the
// reset, and the base is taken from the top straight after it.
class CoStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    opponentState.coStack = searchTestStack;
    ASSERT_EQ(ResetSearchStack(), 1);
    opponentState.coStackBase = opponentState.coStackTop;
  }
};

// The blocks have different sizes and types, so a pop at the wrong offset would show in the
// values.
TEST_F(CoStackTest, PopsInReverseOrderGiveBackEveryBlockAndTheTop) {
  int a[3] = {1, 2, 3};
  double b[2] = {4.5, -6.25};
  char c[5] = "abcd";
  ASSERT_EQ(PushSearchStack(a, sizeof a), 1);
  ASSERT_EQ(PushSearchStack(b, sizeof b), 1);
  ASSERT_EQ(PushSearchStack(c, sizeof c), 1);
  // Exact equality: the blocks lie back to back, with no headers or padding between them.
  EXPECT_EQ(SearchStackFree(), CO_STACK_SIZE - static_cast<int>(sizeof a + sizeof b + sizeof c));
  // A high-water mark, so it is checked as at least the depth just reached.
  EXPECT_GE(opponentState.coStackDeepest, static_cast<int>(sizeof a + sizeof b + sizeof c));
  // Wiped, so that the values checked below can have come from the stack alone.
  std::memset(a, 0, sizeof a);
  std::memset(b, 0, sizeof b);
  std::memset(c, 0, sizeof c);
  // Last in, first out. Popping a first would fill it with the bytes of c and the tail of b.
  ASSERT_EQ(PopSearchStack(c, sizeof c), 1);
  ASSERT_EQ(PopSearchStack(b, sizeof b), 1);
  ASSERT_EQ(PopSearchStack(a, sizeof a), 1);
  EXPECT_STREQ(c, "abcd");
  EXPECT_EQ(b[1], -6.25);
  EXPECT_EQ(a[2], 3);
  EXPECT_EQ(opponentState.coStackTop, opponentState.coStackBase);
  EXPECT_EQ(opponentState.coStackFaultF, 0);
}

TEST_F(CoStackTest, APushThatDoesNotFitIsRefusedAndLeavesTheStackAsItWas) {
  // One byte larger than the stack, so even an oversized push names readable memory. Static
  // because of its size.
  static uint8_t big[CO_STACK_SIZE + 1];
  ASSERT_EQ(PushSearchStack(big, 100), 1);
  uint8_t* top = opponentState.coStackTop;
  // One byte too many: 100 are in use, and 100 + CO_STACK_SIZE - 99 is CO_STACK_SIZE + 1.
  EXPECT_EQ(PushSearchStack(big, CO_STACK_SIZE - 99), 0);
  EXPECT_EQ(opponentState.coStackTop, top);
  EXPECT_EQ(opponentState.coStackFaultF, 1);
  // What still fits goes on.
  EXPECT_EQ(PushSearchStack(big, CO_STACK_SIZE - 100), 1);
  EXPECT_EQ(SearchStackFree(), 0);
  EXPECT_EQ(opponentState.coStackDeepest, CO_STACK_SIZE);
  EXPECT_EQ(PushSearchStack(big, 1), 0);
}

// Asks for 9 bytes when 8 are held. The pop of 8 that follows succeeds, so the refused one took
// nothing off, and the stack is then empty.
TEST_F(CoStackTest, APopOfMoreThanTheStackHoldsIsRefused) {
  uint8_t block[16] = {7};
  ASSERT_EQ(PushSearchStack(block, 8), 1);
  EXPECT_EQ(PopSearchStack(block, 9), 0);
  EXPECT_EQ(opponentState.coStackFaultF, 1);
  EXPECT_EQ(PopSearchStack(block, 8), 1);
  EXPECT_EQ(PopSearchStack(block, 1), 0);
}

TEST_F(CoStackTest, WithoutABufferNothingIsPushed) {
  opponentState.coStack = nullptr;
  EXPECT_EQ(ResetSearchStack(), 0);
  uint8_t block[4] = {};
  EXPECT_EQ(PushSearchStack(block, 4), 0);
  EXPECT_EQ(PushPhysicsState(), 0);
  // The pointer is shared with other tests, so it goes back to the real buffer.
  opponentState.coStack = searchTestStack;
}

// Fills the physics state with known values, pushes it, lets a real shot run over it and compares
// after the pop. Copies kept outside the stack serve as the reference.
TEST_F(CoStackTest, ThePhysicsStateComesBackExactlyAfterASimulationOverwroteIt) {
  BuildGameTable(TABLE_CHAMP_POOL);
  // A used ring: a shot that reached slot 200, with recognisable records.
  simState.EventBufSize = 200;
  // Slots 0 to 200 are 201 slots of BALL_SLOTS records each.
  for (int r = 0; r < 201 * BALL_SLOTS; ++r) {
    // Clears the padding inside the record too, since the comparison at the end goes byte by byte.
    std::memset(&simState.stateQueue[r], 0, sizeof simState.stateQueue[r]);
    simState.stateQueue[r].pos[0] = r * 0.5;
    simState.stateQueue[r].speed = r;
    simState.stateQueue[r].phase = PHASE_REST;
  }
  for (int s = 0; s < STATE_QUEUE_CNT; ++s) simState.stateTimes[s] = s * 0.01;
  simState.stateSlot = 17;
  simState.nextStateSlot = 18;
  // Record indices are slot numbers times BALL_SLOTS, so they have to agree with the slots above.
  simState.stateRecordIndex = 17 * BALL_SLOTS;
  simState.nextRecordIndex = 18 * BALL_SLOTS;
  simState.queuedSteps = 5;
  simState.eventCount = 4;
  simState.eventPairs[0] = {0, 3};
  simState.eventPairs[1] = {3, 0};
  simState.nextEventTime = 0.125;
  simState.playedF = 1;
  simState.lastShownSlot = 11;

  static BallState ring[STATE_RECORD_CNT];
  static double times[STATE_QUEUE_CNT];
  std::memcpy(ring, simState.stateQueue, sizeof ring);
  std::memcpy(times, simState.stateTimes, sizeof times);
  EventPair pairs[EVENT_PAIR_CNT];
  std::memcpy(pairs, simState.eventPairs, sizeof pairs);

  ASSERT_EQ(PushPhysicsState(), 1);
  EXPECT_LE(PhysicsStateBytes() + 2 * static_cast<int>(sizeof(TableBall) * BALL_SLOTS) + 4439 + 368, CO_STACK_SIZE)
      << "a full search's deepest use fits the stack";

  // A trial shot overwrites all of it.
  for (int b = 0; b < BALL_SLOTS; ++b) {
    simState.balls[b] = TableBall{};
    simState.balls[b].pos[0] = b < 3 ? b * 4.0 : OFF_TABLE_MARK;
    simState.balls[b].phase = b < 3 ? PHASE_REST : PHASE_OFF_TABLE;
    simState.balls[b].orient[0] = 1.0;
  }
  PlannedStroke s{};
  s.speed = 150.0;
  s.aimX = 0.0;
  s.aimZ = -1.0;
  StartShotFromRecord(s);
  // The cap keeps a shot that goes on producing events from holding up the test; running out of
  // events ends it sooner.
  for (int n = 0; n < 50; ++n) {
    FindNextEvent();
    if (simState.eventCount == 0) break;
    ProcessEvents();
  }
  // Smaller than the 200 that was saved. A pop that sized the ring by this live value would bring
  // back too few slots.
  simState.EventBufSize = 3;

  ASSERT_EQ(PopPhysicsState(), 1);
  EXPECT_EQ(opponentState.coStackTop, opponentState.coStackBase);
  // Limited to the 201 slots that were in use; later slots hold nothing the saved state needs. The
  // times and pairs are compared over their full arrays.
  EXPECT_EQ(std::memcmp(ring, simState.stateQueue, 201 * BALL_SLOTS * sizeof(BallState)), 0);
  EXPECT_EQ(std::memcmp(times, simState.stateTimes, sizeof times), 0);
  EXPECT_EQ(std::memcmp(pairs, simState.eventPairs, sizeof pairs), 0);
  EXPECT_EQ(simState.EventBufSize, 200);
  EXPECT_EQ(simState.stateSlot, 17);
  EXPECT_EQ(simState.nextStateSlot, 18);
  EXPECT_EQ(simState.stateRecordIndex, 17 * BALL_SLOTS);
  EXPECT_EQ(simState.nextRecordIndex, 18 * BALL_SLOTS);
  EXPECT_EQ(simState.queuedSteps, 5);
  EXPECT_EQ(simState.eventCount, 4);
  EXPECT_EQ(simState.nextEventTime, 0.125);
  EXPECT_EQ(simState.playedF, 1);
  EXPECT_EQ(simState.lastShownSlot, 11);
}

}  // namespace
