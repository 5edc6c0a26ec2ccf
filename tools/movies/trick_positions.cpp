// Position files in the game file layout, field by field, little-endian. The view and cue
// values are the game's own starting ones for a cue ball at the head of the table.
#include "tools/movies/trick_positions.h"

#include <cstring>

namespace {

struct Out {
  std::vector<uint8_t> v;
  void U8(uint8_t x) { v.push_back(x); }
  void I16(int x) {
    U8(static_cast<uint8_t>(x));
    U8(static_cast<uint8_t>(static_cast<uint16_t>(x) >> 8));
  }
  void I32(int32_t x) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * i)));
  }
  void F64(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(b >> (8 * i)));
  }
  void Vec(double a, double b, double c) {
    F64(a);
    F64(b);
    F64(c);
  }
  void Fill(size_t n, uint8_t x) { v.insert(v.end(), n, x); }
};

constexpr uint32_t kFileWord = 0x00100002;
constexpr int kTextBytes = 46;
constexpr int kBallSlots = 22;
constexpr int kPoolBalls = 16;
constexpr uint8_t kPhaseRest = 1, kPhaseOff = 16;
constexpr double kOffTable = 100.0;
// Colour and pattern bytes of the pool balls 0 to 15.
constexpr uint8_t kColour[kPoolBalls] = {0xE0, 0xC0, 0x70, 0xA0, 0xB0, 0x90, 0x80, 0xD0,
                                         0x60, 0xC0, 0x70, 0xA0, 0xB0, 0x90, 0x80, 0xD0};

// The cue frame and the two saved views of the starting position: looking along the table.
constexpr double kUpY = -0.580735911443, kUpZ = 0.814092010255;
constexpr double kViewCentreX = 0.5007363770250368, kViewCentreY = 0.7486486486486487;
constexpr double kViewDistance = 183.76562500000006;

void CueFrame(Out& o) {
  o.Vec(-1, 0, 0);          // side
  o.Vec(0, kUpY, kUpZ);     // up
  o.Vec(0, -kUpZ, kUpY);    // back
  o.Vec(0, 0, -1);          // aim direction
}

void View(Out& o) {
  o.Vec(-1, 0, 0);
  o.Vec(0, kUpY, kUpZ);
  o.Vec(0, -kUpZ, kUpY);
  o.F64(kViewCentreX);
  o.F64(kViewCentreY);
  o.F64(kViewDistance);
}

}  // namespace

std::vector<uint8_t> BuildPositionFile(const std::string& title, const std::vector<TrickBall>& balls) {
  Out o;
  o.I32(static_cast<int32_t>(kFileWord));
  std::string text = title.substr(0, kTextBytes);
  o.v.insert(o.v.end(), text.begin(), text.end());
  o.Fill(kTextBytes - text.size(), 0);

  // Game state.
  double cueX = 0, cueZ = -33.33333333333333;
  for (const TrickBall& b : balls)
    if (b.number == 0) {
      cueX = b.x;
      cueZ = b.z;
    }
  CueFrame(o);
  o.Vec(0, 0, 1.5);             // tip offsets, cue distance
  o.F64(0.0542815249863295);    // cue elevation
  o.F64(0.017453292);           // wanted elevation
  o.F64(1.0);                   // tip depth
  o.F64(0.0);                   // stroke speed
  o.U8(0);                      // current player
  o.U8(0);                      // breaking player
  o.Fill(16, 0);                // scoreboard
  o.Fill(4, 0);                 // outcome, reason, flags, low group owner
  o.I32(0);                     // pocketed mask
  o.I16(0);                     // rack spot flags
  o.Vec(0, 0, 0);               // the position vectors: re-rack spots and the view target
  o.Vec(0, 0, 0);
  o.Vec(cueX, 0, cueZ);
  View(o);
  View(o);
  o.I16(3);                     // resume state
  o.U8(0);                      // mouse modifier
  o.U8(255);                    // ball on: none
  o.U8(255);                    // free ball: none
  o.I16(0);                     // rule ball mask
  o.I16(0);                     // credited balls
  o.I16(0);
  o.U8(0);                      // one-pocket pockets
  o.U8(0);
  o.U8(0);                      // balls owed
  o.U8(0);
  for (int f = 0; f < 26; ++f) {  // bowlliards frames: not rolled
    o.I16(0);
    o.Fill(3, 255);
    o.U8(0);
    o.U8(0);
  }
  o.U8(0);                      // shot-clock extensions left
  o.U8(0);

  // Balls: those of the shot where the movie shows them, the others off the table.
  for (int slot = 0; slot < kBallSlots; ++slot) {
    const TrickBall* on = nullptr;
    for (const TrickBall& b : balls)
      if (b.number == slot) on = &b;
    o.Vec(on ? on->x : kOffTable, 0, on ? on->z : kOffTable);
    o.F64(1);                   // orientation quaternion
    o.Vec(0, 0, 0);
    o.U8(slot < kPoolBalls ? kColour[slot] : 0);
    o.U8(slot >= 9 && slot < kPoolBalls ? 1 : 0);  // stripes
    o.U8(on ? kPhaseRest : kPhaseOff);
    o.U8(1);
  }

  // Match settings: practice in play mode 0 on the championship table, no clock.
  o.I16(0);                     // game type
  o.I16(0);                     // play mode
  o.I32(0);                     // 8-ball rules
  o.I16(0);                     // current opponent
  o.F64(96.0);                  // hit force
  o.I16(0);                     // selected ball
  o.I16(2);                     // mode state word
  o.I16(6);                     // play state word
  o.Fill(64, 0);                // names: none
  o.I32(0);                     // table properties: preset and sliders
  o.I32(4096);
  o.I32(3276);
  o.I32(4096);
  o.I32(24);
  o.I32(1);                     // table kind
  o.I16(0);                     // shot time limit
  o.U8(0);                      // extensions per game
  o.I16(15);                    // extension length
  o.U8(0);                      // no tournament
  return o.v;
}
