#pragma once
// Building blocks of the sound synthesiser: everything runs at an oversampled rate and is
// brought down to the recordings' 22,050 Hz at the end.
#include <cstdint>
#include <string>
#include <vector>

constexpr int OUT_RATE = 22050;
constexpr int OVERSAMPLE = 4;
constexpr int HI_RATE = OUT_RATE * OVERSAMPLE;

using Signal = std::vector<double>;

// A fixed-seed generator so that every build writes the same bytes.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  double Next();            // uniform in [-1, 1)
  double Uniform(double lo, double hi);
};

struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Step(double x);
};
Biquad LowPass(double hz, double q);
Biquad HighPass(double hz, double q);
Biquad BandPass(double hz, double q);
void Filter(Signal& s, Biquad f);

// A decaying mode: frequency, time constant of its decay, gain.
struct Mode {
  double hz;
  double tau;
  double gain;
};
// Rings the modes with the excitation and adds them (times `mix`) into `out` at `at` seconds.
void RingModes(Signal& out, const Signal& excitation, const std::vector<Mode>& modes, double at,
               double mix);

Signal Silence(double seconds);
// The force of a contact lasting `seconds`: a half sine (short contacts are bright ones).
Signal ContactPulse(double seconds);
// The sound radiated by a small hard body under that force: its rate of change.
Signal Radiated(const Signal& force);
void AddAt(Signal& out, const Signal& in, double at, double gain);
// Noise shaped by a band and an envelope of attack and exponential decay.
Signal NoiseBurst(Noise& rng, double seconds, double attack, double tau, Biquad band);
double Peak(const Signal& s);
// Early reflections and a short diffuse tail of a pool hall, mixed in at `wet`.
void Room(Signal& s, double wet, uint32_t seed);
// Down to 22,050 Hz, peak at `peakDb` below full scale, a short fade at the end.
std::vector<int16_t> Finish(const Signal& s, double peakDb);
bool WriteWave(const std::string& path, const std::vector<int16_t>& samples);
