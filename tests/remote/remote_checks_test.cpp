// Every received packet is checked whole before a handler reads a byte of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/core.h"
#include "platform/bytes/byte_order.h"
#include "remote/remote.h"
#include "rules/rules.h"
#include "core/core_state.h"
#include "remote/session_state.h"

namespace {

// Builds packets byte by byte and passes them to RemoteCheckPacket, which returns null for a
// packet it accepts and a reason for one it refuses. A packet is a three-byte header, with the
// payload length in little-endian order and then the type, followed by the payload, so p[3 + n] is
// payload byte n. The verdict also depends on simState.gameType and
// remoteSession.prePositionCount, which the packet tests set first. Many refusal cases start from
// an acceptable packet and spoil one field, so that the refusal can be put down to that field. The
// last test covers the helpers that swap the two sides' numbers.
std::vector<uint8_t> Make(int type, size_t payload, uint8_t fill = 0) {
  std::vector<uint8_t> p(3 + payload, fill);
  // The length leaves out the header: one payload byte makes a packet of four bytes whose length
  // field says 1.
  PutLe16(p.data(), uint16_t(payload));
  p[2] = uint8_t(type);
  return p;
}

std::vector<uint8_t> GoodShot() {
  std::vector<uint8_t> p = Make(SEND_SHOT, SHOT_PAYLOAD);
  // cue ball, aim direction, tip offsets, cue distance, elevation, speed
  const double values[11] = {-0.5, 0.0, -20.0, 0.6, 0.0, -0.8, 0.25, -0.5, 3.0, 0.2, 180.0};
  // Value i lands at payload offset 8 * i, so the speed, value 10, is at 80. The doubles end at
  // byte 87, and the preview flag at 88 stays 0.
  for (int i = 0; i < 11; ++i) PutLeDouble(p.data() + 3 + 8 * i, values[i]);
  return p;
}

std::vector<uint8_t> GoodMiscall() {
  std::vector<uint8_t> p = Make(SEND_MISCALL, MISCALL_PAYLOAD);
  // Each of the 23 ball records takes 25 bytes with its phase in the last one. The final phase is
  // at 25 * 22 + 24 = 574, so the fields after the balls begin at 575.
  for (int i = 0; i < 23; ++i) p[3 + 25 * i + 24] = PHASE_REST;
  return p;
}

struct BadCase {
  const char* what;
  std::vector<uint8_t> packet;
};

}  // namespace

TEST(RemoteChecks, WellFormedPacketsPass) {
  simState.gameType = GAME_NINE_BALL;
  // -1 means that no ball record has arrived yet. The value is shared between tests, so it is set
  // here and not assumed.
  remoteSession.prePositionCount = -1;
  std::vector<uint8_t> chat = Make(SEND_MESSAGE, 6);
  // Six bytes take in the closing zero of the text.
  std::memcpy(chat.data() + 3, "hello", 6);
  std::vector<uint8_t> turn = Make(SEND_PLAYERTURN, 2);
  turn[3] = 1;
  std::vector<uint8_t> ball = Make(SEND_BALL_POSITION, BALL_POSITION_PAYLOAD);
  // 22 is the highest ball number accepted; the refusal test tries 23.
  PutLe32(ball.data() + 3, 22);
  ball[3 + 28] = PHASE_ROLLING;
  // Each of the 22 balls takes 17 bytes, two doubles and a phase, and 43 bytes follow: 417 in all.
  std::vector<uint8_t> sync = Make(SEND_SYNC_MESSAGE, 17 * 22 + 43);
  for (int i = 0; i < 22; ++i) sync[3 + 17 * i + 16] = PHASE_OFF_TABLE;
  std::vector<uint8_t> kind = Make(SEND_TABLETYPE, 4);
  kind[3] = 4;
  // 255 stands for no ball and passes, although 23 is already beyond the last slot.
  std::vector<uint8_t> noBallOn = Make(SEND_BALL_ON, 1, 255);
  for (const auto& p : {noBallOn, Make(SEND_DISCONNECT, 0), Make(SEND_SHOT_ACK, 0), Make(REMOTE_NO_MESSAGE, 0), chat, turn,
                        ball, sync, kind, GoodShot(), GoodMiscall(), Make(SEND_BYTE_ORDER, 257)})
    EXPECT_EQ(RemoteCheckPacket(p.data(), int(p.size())), nullptr) << int(p[2]);
}

TEST(RemoteChecks, MalformedPacketsAreRefusedWithAReason) {
  simState.gameType = GAME_NINE_BALL;
  remoteSession.prePositionCount = -1;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<BadCase> cases;
  // An empty vector may give a null data pointer, so the size has to be tested before the header
  // is read.
  cases.push_back({"empty", {}});
  cases.push_back({"two bytes", {0, 0}});
  {
    auto p = Make(SEND_SHOT_ACK, 0);
    PutLe16(p.data(), 4);  // claims a payload it does not carry
    cases.push_back({"length beyond the packet", p});
  }
  {
    auto p = Make(SEND_MATCHGOAL, 2);
    p.push_back(0);  // one byte more than its length says
    cases.push_back({"bytes behind the payload", p});
  }
  // A shot has one exact size, so one byte less and one byte more are both tried.
  cases.push_back({"short shot", Make(SEND_SHOT, SHOT_PAYLOAD - 1)});
  cases.push_back({"long shot", Make(SEND_SHOT, SHOT_PAYLOAD + 1)});
  cases.push_back({"ack with payload", Make(SEND_SHOT_ACK, 1)});
  cases.push_back({"type 53", Make(53, 0)});
  cases.push_back({"type 254", Make(254, 0)});
  {
    auto p = GoodShot();
    PutLeDouble(p.data() + 3 + 80, nan);
    cases.push_back({"NaN stroke speed", p});
  }
  {
    auto p = GoodShot();
    PutLeDouble(p.data() + 3, inf);
    cases.push_back({"infinite cue ball", p});
  }
  {
    auto p = GoodShot();
    p[3 + 88] = 2;
    cases.push_back({"preview flag 2", p});
  }
  {
    auto p = Make(SEND_PLAYERTURN, 2);
    p[4] = 2;
    cases.push_back({"breaking player 2", p});
  }
  {
    auto p = GoodMiscall();
    p[3 + 575] = 7;
    cases.push_back({"miscall player 7", p});
  }
  {
    auto p = GoodMiscall();
    // This is ball 5's phase byte, at payload offset 149. It must hold a single phase, not a
    // combination of bits.
    p[3 + 25 * 5 + 24] = 3;
    cases.push_back({"two phases at once", p});
  }
  {
    auto p = GoodMiscall();
    p[3 + 592] = 200;
    cases.push_back({"unknown reason", p});
  }
  {
    auto p = Make(SEND_BALL_POSITION, BALL_POSITION_PAYLOAD);
    PutLe32(p.data() + 3, 23);
    p[3 + 28] = PHASE_REST;
    cases.push_back({"ball 23", p});
  }
  {
    auto p = Make(SEND_BALL_POSITION, BALL_POSITION_PAYLOAD);
    // As unsigned this is 0xFFFFFFFF. Read as a signed number it is below 22, so a test of the
    // upper limit alone would let it through.
    PutLe32(p.data() + 3, uint32_t(-1));
    p[3 + 28] = PHASE_REST;
    cases.push_back({"ball -1", p});
  }
  {
    auto p = Make(SEND_SPOT_BALL, 2);
    PutLe16(p.data() + 3, 40);
    cases.push_back({"spot ball 40", p});
  }
  cases.push_back({"chat line of 255 bytes", Make(SEND_MESSAGE, 255, 'a')});
  cases.push_back({"empty chat line", Make(SEND_MESSAGE, 0)});
  {
    auto p = Make(SEND_GAMESELECT, 2);
    PutLe16(p.data() + 3, 21);
    cases.push_back({"game type 21", p});
  }
  {
    auto p = Make(SEND_TABLETYPE, 4);
    cases.push_back({"table kind 0", p});
  }
  {
    auto p = Make(SEND_GAMERULES, 4);
    p[3] = 4;
    cases.push_back({"rules 4", p});
  }
  {
    auto p = Make(SEND_GAMESTATS, GAMESTATS_PAYLOAD);
    PutLe16(p.data() + 3, GAME_SNOOKER - 1);  // stats of a game not being played
    cases.push_back({"stats of another game", p});
  }
  // 438 bytes is the right size for bowlliards, but the game set above is 9-ball, whose sync has
  // 417. The size is judged by the game in play.
  cases.push_back({"bowlliards-sized sync in 9-ball", Make(SEND_SYNC_MESSAGE, 17 * 11 + 43 + 208)});
  cases.push_back({"sync beyond the kept buffer", Make(SEND_SYNC_MESSAGE, 10241)});
  // This case and the next are refused because prePositionCount is -1; the same kind of record
  // passes once a first one has been counted.
  cases.push_back({"ball record before the first", Make(SEND_PRE_POSITION_H, 64)});
  cases.push_back({"position without its ball records", Make(SEND_POSITION, POSITION_PAYLOAD)});
  {
    auto p = Make(SEND_STICKAIM, STICKAIM_PAYLOAD);
    float f = std::numeric_limits<float>::quiet_NaN();
    uint32_t bits;
    // The bits are copied because converting a NaN to an integer is undefined and would not keep
    // its pattern.
    std::memcpy(&bits, &f, 4);
    PutLe32(p.data() + 3 + 24, bits);
    cases.push_back({"NaN aim elevation", p});
  }
  {
    auto p = Make(SEND_REPLAY, 4);
    PutLe32(p.data() + 3, 5);
    cases.push_back({"replay rate 5", p});
  }
  {
    auto p = Make(SEND_BALL_ON, 1);
    p[3] = 23;
    cases.push_back({"ball on beyond the last slot", p});
    // push_back stored a copy, so changing the type here leaves the case above as it was.
    p[2] = SEND_FREE_BALL;
    cases.push_back({"free ball beyond the last slot", p});
  }
  {
    auto p = GoodMiscall();
    p[3 + 595] = 100;
    cases.push_back({"miscall with ball on 100", p});
  }
  {
    auto p = Make(SEND_SYNC_MESSAGE, 17 * 22 + 43);
    for (int i = 0; i < 22; ++i) p[3 + 17 * i + 16] = PHASE_REST;
    p[3 + 17 * 22 + 21] = 30;
    cases.push_back({"sync with free ball 30", p});
    // The free ball goes back to 255, no ball, so that the first ball hit is the only wrong field
    // in the second case.
    p[3 + 17 * 22 + 21] = 255;
    p[3 + 17 * 22 + 36] = 23;
    cases.push_back({"sync with first ball hit 23", p});
  }
  for (const BadCase& c : cases)
    EXPECT_NE(RemoteCheckPacket(c.packet.data(), int(c.packet.size())), nullptr) << c.what;
}

// Finite but huge values: as floats in the renderers they became infinite, then NaN, and a NaN
// texel index reads outside the ball texture; in the physics their products overflow.
TEST(RemoteChecks, HugeButFiniteValuesAreRefused) {
  simState.gameType = GAME_NINE_BALL;
  remoteSession.prePositionCount = -1;
  std::vector<BadCase> cases;
  const struct {
    const char* what;
    // Counted from the start of the payload: 80 for the speed is byte 83 of the packet.
    int at;
    double v;
  } shotFields[] = {{"cue ball far away", 0, 1e200},  {"aim of length 1e200", 24, 1e200},
                    {"tip offset 1e10", 48, 1e10},     {"cue distance 1e300", 64, -1e300},
                    {"elevation 1e300", 72, 1e300},    {"stroke speed 1e300", 80, 1e300}};
  for (const auto& f : shotFields) {
    auto p = GoodShot();
    // Shows that the packet passes before the change, so its later refusal comes from the one
    // value written below.
    ASSERT_EQ(RemoteCheckPacket(p.data(), int(p.size())), nullptr);
    PutLeDouble(p.data() + 3 + f.at, f.v);
    cases.push_back({f.what, p});
  }
  {
    auto p = Make(SEND_PRE_POSITION_L, PRE_POSITION_PAYLOAD);
    p[3 + 58] = PHASE_REST;
    PutLeDouble(p.data() + 3 + 24, 1.0);
    ASSERT_EQ(RemoteCheckPacket(p.data(), int(p.size())), nullptr);
    PutLeDouble(p.data() + 3 + 32, 1e300);  // an orientation component
    cases.push_back({"ball record orientation 1e300", p});
  }
  {
    auto p = Make(SEND_STICKAIM_CUEBALL, STICKAIM_CUEBALL_PAYLOAD);
    // Well inside the range of a float, so it is still finite here and a test for infinity or NaN
    // would not catch it.
    float f = 1e30f;
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutLe32(p.data() + 3 + 28, bits);
    cases.push_back({"aim update with the cue ball at 1e30", p});
  }
  {
    auto p = Make(SEND_BALL_POSITION, BALL_POSITION_PAYLOAD);
    p[3 + 28] = PHASE_REST;
    PutLeDouble(p.data() + 3 + 12, -1e250);
    cases.push_back({"ball position 1e250", p});
  }
  {
    auto p = GoodMiscall();
    // Ball 4's record starts at payload offset 100. 5000 is refused there, while 100 in the same
    // place is accepted at the end of this test.
    PutLeDouble(p.data() + 3 + 25 * 4, 5e3);
    cases.push_back({"miscall ball 4 beyond the table's bounds", p});
  }
  {
    auto p = Make(SEND_STICKVELMAG, 8);
    PutLeDouble(p.data() + 3, 1e300);
    cases.push_back({"stroke speed 1e300", p});
  }
  for (const BadCase& c : cases)
    EXPECT_NE(RemoteCheckPacket(c.packet.data(), int(c.packet.size())), nullptr) << c.what;
  // A ball off the table, at the marker position, is not out of range.
  auto off = GoodMiscall();
  PutLeDouble(off.data() + 3 + 25 * 4, 100.0);
  EXPECT_EQ(RemoteCheckPacket(off.data(), int(off.size())), nullptr);
}

TEST(RemoteChecks, BallRecordsMustComeInOrderAndStopAtTheLast) {
  simState.gameType = GAME_NINE_BALL;
  auto piece = [](int type) {
    std::vector<uint8_t> p = Make(type, PRE_POSITION_PAYLOAD);
    p[3 + 58] = PHASE_REST;
    return p;
  };
  auto first = piece(SEND_PRE_POSITION_L), next = piece(SEND_PRE_POSITION_H);
  remoteSession.prePositionCount = -1;
  EXPECT_NE(RemoteCheckPacket(next.data(), int(next.size())), nullptr);
  remoteSession.prePositionCount = 0;
  EXPECT_EQ(RemoteCheckPacket(next.data(), int(next.size())), nullptr);
  // The count is the index of the last record stored. At 21 one more fits and becomes index 22,
  // the last of the 23.
  remoteSession.prePositionCount = 21;
  EXPECT_EQ(RemoteCheckPacket(next.data(), int(next.size())), nullptr);
  remoteSession.prePositionCount = 22;  // all 23 records are in: a 24th would write past the table
  EXPECT_NE(RemoteCheckPacket(next.data(), int(next.size())), nullptr);
  // A first record passes even when the table is full, because it starts a new series and does not
  // add to the old one.
  EXPECT_EQ(RemoteCheckPacket(first.data(), int(first.size())), nullptr);
  remoteSession.prePositionCount = -1;
}

TEST(RemoteChecks, GameOverReasonsAndGroupOwnersSwapSides) {
  struct Case {
    uint8_t outcome, reason, expected;
  };
  // Each side numbers the players from its own seat, so game-over reasons 1 and 2 change places,
  // as do 3 and 4, while 0, 5 and 6 stay. Foul reasons use the same numbers but name no side, so 1
  // stays 1.
  for (Case c : {Case{OUTCOME_GAME_OVER, 1, 2}, Case{OUTCOME_GAME_OVER, 2, 1}, Case{OUTCOME_GAME_OVER, 3, 4},
                 Case{OUTCOME_GAME_OVER, 4, 3}, Case{OUTCOME_GAME_OVER, 5, 5}, Case{OUTCOME_GAME_OVER, 6, 6},
                 Case{OUTCOME_GAME_OVER, 0, 0}, Case{OUTCOME_FOUL, 1, 1}, Case{OUTCOME_FOUL, 13, 13}})
    EXPECT_EQ(RemoteSwapReason(c.outcome, c.reason), c.expected) << int(c.outcome) << "/" << int(c.reason);
  // 0 means that neither side owns the low group, so there is nothing to swap; owners 1 and 2
  // change places.
  EXPECT_EQ(RemoteSwapLowGroup(0), 0);
  EXPECT_EQ(RemoteSwapLowGroup(1), 2);
  EXPECT_EQ(RemoteSwapLowGroup(2), 1);
}
