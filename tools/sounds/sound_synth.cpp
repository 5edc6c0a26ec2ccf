// Writes the game's 22 sound effects as 16-bit mono WAVE files at 22,050 Hz. Each one is
// modelled on what makes the real sound: the length of the contact (hard balls touch for a
// tenth of a millisecond, a leather tip for a millisecond, the rubber cushion for several),
// the bodies that ring after it (the balls, the cue shaft, the rail, the slate, the pocket),
// and the hall around the table. The same bytes come out of every run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "sound_dsp.h"

namespace {

// The two balls of a click ring briefly in the upper kHz; these give the "clack".
const std::vector<Mode> BALL_MODES = {
    {2350, 0.0022, 0.55}, {3150, 0.0031, 1.00}, {4480, 0.0022, 0.80}, {5900, 0.0017, 0.60},
    {7600, 0.0013, 0.45}, {9300, 0.0010, 0.30}};
const std::vector<Mode> SHAFT_MODES = {
    {310, 0.012, 0.50}, {880, 0.008, 0.80}, {1650, 0.006, 0.90}, {2600, 0.004, 0.60}};
const std::vector<Mode> RAIL_MODES = {
    {165, 0.024, 0.80}, {390, 0.018, 0.80}, {820, 0.010, 0.50}, {1500, 0.006, 0.25}};
const std::vector<Mode> SLATE_MODES = {
    {95, 0.035, 1.00}, {215, 0.022, 0.80}, {470, 0.012, 0.55}, {980, 0.006, 0.30}};
const std::vector<Mode> POCKET_MODES = {
    {140, 0.060, 1.00}, {310, 0.035, 0.80}, {640, 0.020, 0.60}, {1250, 0.010, 0.35}};
const std::vector<Mode> RACK_FRAME_MODES = {
    {240, 0.030, 1.00}, {610, 0.020, 0.70}, {1300, 0.010, 0.40}};

std::vector<Mode> Detuned(const std::vector<Mode>& modes, double factor) {
  std::vector<Mode> out = modes;
  for (Mode& m : out) m.hz *= factor;
  return out;
}

// Loudness of a burst relative to its own peak, so the parts mix as intended.
void Normalise(Signal& s) {
  const double p = Peak(s);
  if (p > 0) for (double& x : s) x /= p;
}

// Two hard balls meeting: a short contact radiates a sharp pulse with a crackle of
// broadband energy, and sets both balls ringing for a few milliseconds. Each meeting rings a
// little differently (the balls' spots and spins differ).
void AddClick(Signal& out, Noise& rng, double at, double contact, double gain, double detune) {
  Signal p = Radiated(ContactPulse(contact));
  Filter(p, HighPass(900.0, 0.7));
  Normalise(p);
  AddAt(out, p, at, gain);
  const double topHz = std::min(10000.0, 1.1 / contact);
  Signal crackle = NoiseBurst(rng, 0.006, 0.0001, 0.0009, HighPass(1500.0, 0.7));
  Filter(crackle, LowPass(topHz, 0.7));
  Normalise(crackle);
  AddAt(out, crackle, at, gain * 0.45);
  for (double part : {1.0, 1.043}) {
    std::vector<Mode> modes = Detuned(BALL_MODES, detune * part);
    for (Mode& m : modes) m.hz *= rng.Uniform(0.94, 1.06);
    RingModes(out, p, modes, at, gain * (part == 1.0 ? 0.32 : 0.26));
  }
}

// A contact of `contact` seconds that rings a wooden or stone body.
void AddKnock(Signal& out, double at, double contact, double gain,
              const std::vector<Mode>& body, double directLowPassHz) {
  Signal p = Radiated(ContactPulse(contact));
  Filter(p, LowPass(directLowPassHz, 0.7));
  Normalise(p);
  AddAt(out, p, at, gain * 0.5);
  RingModes(out, p, body, at, gain);
}

// The leather tip on the ball: a rounded "tock" of the shaft with a little of the ball.
void AddTock(Signal& out, double at, double gain) {
  Signal p = Radiated(ContactPulse(0.0011));
  Filter(p, HighPass(300.0, 0.7));
  Normalise(p);
  AddAt(out, p, at, gain);
  RingModes(out, p, SHAFT_MODES, at, gain * 0.8);
  RingModes(out, p, {{3150, 0.002, 1.0}}, at, gain * 0.25);
}

void AddNoise(Signal& out, Noise& rng, double at, double seconds, double attack, double tau,
              Biquad band, double gain) {
  AddAt(out, NoiseBurst(rng, seconds, attack, tau, band), at, gain);
}

Signal Click(double contact, uint32_t seed) {
  Noise rng(seed);
  Signal out = Silence(0.40);
  AddClick(out, rng, 0.0, contact, 1.0, 1.0);
  Normalise(out);
  Room(out, 0.10, seed);
  return out;
}

Signal CueStrike() {
  Signal out = Silence(0.35);
  Noise rng(117);
  AddTock(out, 0.0, 1.0);
  Normalise(out);
  AddNoise(out, rng, 0.0, 0.05, 0.0005, 0.008, LowPass(600.0, 0.7), 0.05);  // the bridge hand
  Room(out, 0.12, 117);
  return out;
}

Signal Cushion() {
  Signal out = Silence(0.40);
  Noise rng(124);
  AddKnock(out, 0.0, 0.006, 1.0, RAIL_MODES, 900.0);
  Normalise(out);
  Signal tick = Silence(0.40);
  AddClick(tick, rng, 0.0, 0.0008, 1.0, 0.9);
  Normalise(tick);
  AddAt(out, tick, 0.0, 0.06);
  AddNoise(out, rng, 0.001, 0.05, 0.002, 0.012, BandPass(1800.0, 0.8), 0.05);  // cloth
  Room(out, 0.10, 124);
  return out;
}

// speed 0 is the slowest drop, 1 the fastest.
Signal PocketDrop(double speed, uint32_t seed) {
  Noise rng(seed);
  Signal out = Silence(1.1 - 0.2 * speed);
  // The ball strikes the back of the pocket, then the jaw's leather ticks.
  AddKnock(out, 0.0, 0.004 - 0.002 * speed, 0.6 + 0.4 * speed, POCKET_MODES, 700.0 + 1500.0 * speed);
  Signal jaw = Silence(0.3);
  AddClick(jaw, rng, 0.0, 0.00025, 1.0, 0.85);
  Normalise(jaw);
  Normalise(out);
  AddAt(out, jaw, 0.0005, 0.10 + 0.20 * speed);
  // It falls onto the balls already down and bounces a few times, each bounce shorter.
  double t = 0.05 + 0.04 * (1.0 - speed);
  double interval = 0.09 + 0.05 * (1.0 - speed);
  double gain = 0.55;
  for (int k = 0; k < 7; k++) {
    Signal hit = Silence(0.3);
    // The pocket's leather and the balls inside take the edge off each bounce.
    AddClick(hit, rng, 0.0, rng.Uniform(0.0004, 0.0007), 0.6, rng.Uniform(0.9, 1.05));
    AddKnock(hit, 0.0, 0.002, 0.7, {{220, 0.03, 1.0}, {520, 0.018, 0.7}}, 800.0);
    Normalise(hit);
    AddAt(out, hit, t, gain * rng.Uniform(0.8, 1.0));
    t += interval * rng.Uniform(0.85, 1.15);
    interval *= 0.72;
    gain *= 0.68;
  }
  // Rolling away down the return: a low rumble that wavers with the ball's turns.
  Signal rumble = NoiseBurst(rng, 0.8, 0.03, 0.25, LowPass(220.0, 0.7));
  for (size_t i = 0; i < rumble.size(); i++)
    rumble[i] *= 0.6 + 0.4 * std::sin(2 * 3.141592653589793 * 23.0 * i / HI_RATE);
  Normalise(rumble);
  AddAt(out, rumble, 0.05 + 0.04 * (1.0 - speed), 0.22);
  Room(out, 0.12, seed);
  return out;
}

enum MiscueKind { MISCUE_LEVEL, MISCUE_LOW, MISCUE_HIGH };

// The tip skids off the ball: a scratch of leather and chalk with a thin tick.
Signal Miscue(MiscueKind kind, uint32_t seed) {
  Noise rng(seed);
  Signal out = Silence(0.40);
  const double scratchHz = kind == MISCUE_HIGH ? 5200.0 : kind == MISCUE_LOW ? 2600.0 : 3800.0;
  Signal tick = Silence(0.4);
  AddClick(tick, rng, 0.0, 0.00035, 1.0, 1.02);
  AddTock(tick, 0.0, 0.5);
  Normalise(tick);
  AddAt(out, tick, 0.0, kind == MISCUE_LEVEL ? 0.55 : 0.4);
  AddNoise(out, rng, 0.0005, 0.06, 0.001, 0.009, BandPass(scratchHz, 0.9), 0.9);
  if (kind == MISCUE_LOW) {
    // Under the ball the tip brushes the cloth and knocks the slate.
    AddNoise(out, rng, 0.010, 0.10, 0.004, 0.030, BandPass(700.0, 0.7), 0.35);
    Signal thud = Silence(0.35);
    AddKnock(thud, 0.0, 0.003, 1.0, SLATE_MODES, 600.0);
    Normalise(thud);
    AddAt(out, thud, 0.025, 0.5);
  } else if (kind == MISCUE_HIGH) {
    // Over the top the cue swishes on and lands on the cloth.
    AddNoise(out, rng, 0.004, 0.05, 0.002, 0.012, BandPass(6500.0, 1.2), 0.2);
    Signal thud = Silence(0.3);
    AddKnock(thud, 0.0, 0.004, 1.0, SLATE_MODES, 500.0);
    Normalise(thud);
    AddAt(out, thud, 0.060, 0.3);
  }
  Room(out, 0.10, seed);
  return out;
}

// The tip drives the cue ball down into the slate.
Signal CueIntoSlate() {
  Noise rng(245);
  Signal out = Silence(0.45);
  AddKnock(out, 0.0005, 0.002, 1.0, SLATE_MODES, 700.0);
  Normalise(out);
  Signal tock = Silence(0.45);
  AddTock(tock, 0.0, 1.0);
  Normalise(tock);
  AddAt(out, tock, 0.0, 0.55);
  AddNoise(out, rng, 0.0, 0.06, 0.001, 0.020, LowPass(500.0, 0.7), 0.08);
  Room(out, 0.10, 245);
  return out;
}

// hardness 0 is the softest landing, 1 the hardest.
Signal Landing(double hardness, uint32_t seed) {
  Signal out = Silence(0.40);
  AddKnock(out, 0.0, 0.0035 - 0.0022 * hardness, 1.0, SLATE_MODES, 1200.0 + 3000.0 * hardness);
  Normalise(out);
  Noise rng(seed);
  Signal tick = Silence(0.4);
  AddClick(tick, rng, 0.0, 0.0003, 1.0, 0.97);
  Normalise(tick);
  AddAt(out, tick, 0.0003, 0.08 + 0.25 * hardness);
  Room(out, 0.10, seed);
  return out;
}

// Fifteen balls rolled into the triangle and pushed tight: a clatter of clicks that comes
// in little chains, thinning out, over the rack's knock on the cloth and a low roll.
Signal Rack() {
  Noise rng(121);
  Signal out = Silence(1.40);
  Signal frame = Silence(0.4);
  AddKnock(frame, 0.0, 0.0025, 1.0, RACK_FRAME_MODES, 900.0);
  Normalise(frame);
  AddAt(out, frame, 0.0, 0.6);
  double t = 0.015;
  double gap = 0.012;
  while (t < 1.15) {
    const int chain = 1 + static_cast<int>(rng.Uniform(0.0, 3.0));
    const double fade = std::sqrt(1.0 - t / 1.3);
    double at = t;
    for (int k = 0; k < chain; k++) {
      Signal click = Silence(0.3);
      AddClick(click, rng, 0.0, rng.Uniform(0.00015, 0.0004), 1.0, rng.Uniform(0.92, 1.08));
      Normalise(click);
      const double loud = rng.Uniform(0.0, 1.0);
      AddAt(out, click, at, fade * (0.15 + 0.85 * loud * loud));
      at += rng.Uniform(0.003, 0.018);
    }
    t = at + gap * -std::log(rng.Uniform(0.05, 1.0));
    gap *= 1.06;
  }
  Signal roll = NoiseBurst(rng, 1.2, 0.05, 0.5, LowPass(250.0, 0.7));
  for (size_t i = 0; i < roll.size(); i++)
    roll[i] *= 0.65 + 0.35 * std::sin(2 * 3.141592653589793 * 17.0 * i / HI_RATE);
  Normalise(roll);
  AddAt(out, roll, 0.01, 0.12);
  Signal settle = Silence(0.4);
  AddKnock(settle, 0.0, 0.003, 1.0, RACK_FRAME_MODES, 700.0);
  Normalise(settle);
  AddAt(out, settle, 1.18, 0.35);
  Room(out, 0.14, 121);
  return out;
}

struct Recording {
  int id;
  double peakDb;
  Signal (*make)();
};

const Recording recordings[] = {
    {121, -6.0, [] { return Rack(); }},
    {112, -4.0, [] { return Click(0.00030, 112); }},
    {251, -3.0, [] { return Click(0.00022, 251); }},
    {252, -2.0, [] { return Click(0.00016, 252); }},
    {114, -1.0, [] { return Click(0.00011, 114); }},
    {117, -2.0, [] { return CueStrike(); }},
    {124, -8.0, [] { return Cushion(); }},
    {265, -8.0, [] { return PocketDrop(0.0, 265); }},
    {264, -7.0, [] { return PocketDrop(0.2, 264); }},
    {263, -6.0, [] { return PocketDrop(0.4, 263); }},
    {262, -5.0, [] { return PocketDrop(0.6, 262); }},
    {261, -3.5, [] { return PocketDrop(0.8, 261); }},
    {260, -2.0, [] { return PocketDrop(1.0, 260); }},
    {246, -3.0, [] { return Miscue(MISCUE_LEVEL, 246); }},
    {284, -3.0, [] { return Miscue(MISCUE_LOW, 284); }},
    {285, -3.0, [] { return Miscue(MISCUE_HIGH, 285); }},
    {245, -5.0, [] { return CueIntoSlate(); }},
    {277, -13.0, [] { return Landing(0.0, 277); }},
    {279, -11.0, [] { return Landing(0.25, 279); }},
    {280, -9.0, [] { return Landing(0.5, 280); }},
    {281, -7.0, [] { return Landing(0.75, 281); }},
    {282, -5.0, [] { return Landing(1.0, 282); }},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  for (const Recording& r : recordings) {
    const std::string path = folder + "/" + std::to_string(r.id) + ".wav";
    if (!WriteWave(path, Finish(r.make(), r.peakDb))) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
