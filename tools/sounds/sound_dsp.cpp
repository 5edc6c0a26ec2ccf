// Filters, modal ringing, room and WAVE writing of the sound synthesiser.
#include "sound_dsp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Builds sounds as double samples at 88,200 Hz and turns them into 16-bit WAVE files. A caller
// makes a buffer with Silence, which fixes the length, then adds pulses, noise bursts and ringing
// modes to it; whatever runs past the end is dropped. Room works on that mix in place, and Finish
// comes last because it filters, thins out, levels and rounds the samples for WriteWave. No state
// is shared between calls: filter memory lives in each Biquad and the random sequence in each
// Noise.
constexpr double PI = 3.14159265358979323846;
constexpr int DECIMATION_TAPS = 255;
constexpr double DECIMATION_CUTOFF_HZ = 10000.0;
constexpr double END_FADE_SECONDS = 0.010;

int Samples(double seconds) { return static_cast<int>(std::lround(seconds * HI_RATE)); }

// Step has no a0 term, so every coefficient is divided by a0 here.
Biquad Make(double b0, double b1, double b2, double a0, double a1, double a2) {
  Biquad f;
  f.b0 = b0 / a0;
  f.b1 = b1 / a0;
  f.b2 = b2 / a0;
  f.a1 = a1 / a0;
  f.a2 = a2 / a0;
  return f;
}

// Shifting puts the low byte first on any host, as WAVE requires.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

// A xorshift step never turns a nonzero state into zero, and the constructor replaces seed 0 by 1,
// so the sequence cannot get stuck.
double Noise::Next() {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state / 2147483648.0 - 1.0;
}

double Noise::Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() + 1.0) * 0.5; }

// The output depends on the two previous inputs and outputs, so samples must come in order and
// each signal needs its own copy of the filter.
double Biquad::Step(double x) {
  const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
  x2 = x1;
  x1 = x;
  y2 = y1;
  y1 = y;
  return y;
}

Biquad LowPass(double hz, double q) {
  const double w = 2 * PI * hz / HI_RATE, c = std::cos(w), a = std::sin(w) / (2 * q);
  return Make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

Biquad HighPass(double hz, double q) {
  const double w = 2 * PI * hz / HI_RATE, c = std::cos(w), a = std::sin(w) / (2 * q);
  return Make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

Biquad BandPass(double hz, double q) {
  const double w = 2 * PI * hz / HI_RATE, c = std::cos(w), a = std::sin(w) / (2 * q);
  return Make(a, 0, -a, 1 + a, -2 * c, 1 - a);
}

// The filter is taken by value, so the caller's copy keeps its history unchanged.
void Filter(Signal& s, Biquad f) {
  for (double& x : s) x = f.Step(x);
}

// Correlates the signal with one cosine and one sine, which gives the magnitude at any frequency,
// not just at multiples of a bin width.
double SpectrumAt(const Signal& x, double hz) {
  const double w = 2 * PI * hz / HI_RATE;
  double re = 0, im = 0;
  for (size_t n = 0; n < x.size(); n++) {
    re += x[n] * std::cos(w * n);
    im -= x[n] * std::sin(w * n);
  }
  return std::sqrt(re * re + im * im);
}

void RingModes(Signal& out, const Signal& excitation, const std::vector<Mode>& modes, double at,
               double mix) {
  // Each mode rings as strongly as the excitation reaches it, relative to the strongest part
  // of the excitation's spectrum: a short contact reaches the high modes, a long one not.
  double strongest = 0;
  for (double hz = 50; hz <= 10000; hz += 50) strongest = std::max(strongest, SpectrumAt(excitation, hz));
  // A silent excitation has nothing to ring and would cause a division by zero below.
  if (strongest <= 0) return;
  const int start = Samples(at);
  for (const Mode& m : modes) {
    // A two-pole resonator whose impulse response starts at amplitude 1.
    const double w = 2 * PI * m.hz / HI_RATE;
    // The amplitude falls to 1/e after tau seconds, so tau must be positive.
    const double r = std::exp(-1.0 / (m.tau * HI_RATE));
    const double a1 = 2 * r * std::cos(w), a2 = r * r;
    const double b0 = std::sin(w);
    // Dividing by the strongest part cancels the excitation's own level: doubling the pulse leaves
    // the ringing as loud as before.
    const double scale = mix * m.gain / strongest;
    double y1 = 0, y2 = 0;
    for (int i = start; i < static_cast<int>(out.size()); i++) {
      const int k = i - start;
      // After the excitation ends the input is zero and the mode rings on freely to the end of the
      // buffer.
      const double x = k < static_cast<int>(excitation.size()) ? excitation[k] : 0.0;
      const double y = b0 * x + a1 * y1 - a2 * y2;
      y2 = y1;
      y1 = y;
      out[i] += scale * y;
    }
  }
}

Signal Silence(double seconds) { return Signal(Samples(seconds), 0.0); }

Signal ContactPulse(double seconds) {
  // At least two samples, however short the contact. For example 0.00011 s is 9.7 samples, rounded
  // to 10.
  const int n = std::max(2, Samples(seconds));
  Signal s(n);
  for (int i = 0; i < n; i++) s[i] = std::sin(PI * (i + 0.5) / n);
  return s;
}

Signal Radiated(const Signal& force) {
  Signal s(force.size() + 1);
  double last = 0;
  for (size_t i = 0; i < force.size(); i++) {
    s[i] = (force[i] - last) * HI_RATE / 1000.0;
    last = force[i];
  }
  // The extra sample brings the force back to zero, so the differences sum to zero and the pulse
  // carries no constant offset.
  s.back() = -last * HI_RATE / 1000.0;
  return s;
}

// `at` must not be negative, since the index is unsigned.
void AddAt(Signal& out, const Signal& in, double at, double gain) {
  const int start = Samples(at);
  for (size_t k = 0; k < in.size(); k++) {
    const size_t i = start + k;
    if (i >= out.size()) break;
    out[i] += gain * in[k];
  }
}

Signal NoiseBurst(Noise& rng, double seconds, double attack, double tau, Biquad band) {
  Signal s = Silence(seconds);
  for (size_t i = 0; i < s.size(); i++) {
    const double t = static_cast<double>(i) / HI_RATE;
    // With an attack of 0 the first test is false, so nothing is divided by zero.
    const double env = (t < attack ? t / attack : 1.0) * std::exp(-t / tau);
    s[i] = band.Step(rng.Next()) * env;
  }
  return s;
}

double Peak(const Signal& s) {
  double p = 0;
  for (double x : s) p = std::max(p, std::fabs(x));
  return p;
}

void Room(Signal& s, double wet, uint32_t seed) {
  if (wet <= 0) return;
  // The reflections and the tail both read the untouched input, while s is overwritten only at the
  // end.
  const Signal dry = s;
  Signal w(dry.size(), 0.0);
  // Early reflections off the table frame, the floor and the near walls, each duller.
  const double taps[][2] = {{0.0041, 0.50}, {0.0073, 0.38}, {0.0119, 0.30}, {0.0167, 0.24},
                            {0.0233, 0.19}, {0.0311, 0.15}, {0.0437, 0.12}};
  for (const auto& tap : taps) {
    Signal r = dry;
    Filter(r, LowPass(4500.0, 0.7));
    AddAt(w, r, tap[0], tap[1]);
  }
  // A diffuse tail: parallel damped combs into two all-passes.
  Noise rng(seed);
  const double combs[] = {0.0297, 0.0371, 0.0411, 0.0437};
  const double decaySeconds = 0.65;
  Signal tail(dry.size(), 0.0);
  for (double d : combs) {
    const int delay = Samples(d * rng.Uniform(0.97, 1.03));
    // The echo loses 60 dB in decaySeconds whatever the delay, so all combs fade together. A delay
    // of 0.0297 s gives g = 10^(-0.137), about 0.73.
    const double g = std::pow(10.0, -3.0 * (static_cast<double>(delay) / HI_RATE) / decaySeconds);
    Signal line(delay, 0.0);
    double damp = 0;
    int pos = 0;
    for (size_t i = 0; i < dry.size(); i++) {
      const double out = line[pos];
      // This low-pass in the loop passes low frequencies at gain 1, so feedback stays below 1 and
      // high frequencies die sooner.
      damp = 0.55 * out + 0.45 * damp;
      line[pos] = dry[i] + g * damp;
      pos = (pos + 1) % delay;
      tail[i] += out * 0.25;
    }
  }
  const double passes[] = {0.0050, 0.0017};
  for (double d : passes) {
    const int delay = Samples(d);
    Signal line(delay, 0.0);
    int pos = 0;
    for (double& x : tail) {
      // The old value must be read before the slot is overwritten. Feeding back 0.7 and forward
      // -0.7 smears the echoes in time without colouring the spectrum.
      const double buffered = line[pos];
      const double v = x + 0.7 * buffered;
      line[pos] = v;
      x = buffered - 0.7 * v;
      pos = (pos + 1) % delay;
    }
  }
  Filter(tail, LowPass(3500.0, 0.7));
  for (size_t i = 0; i < s.size(); i++) s[i] = dry[i] + wet * (w[i] + 0.6 * tail[i]);
}

std::vector<int16_t> Finish(const Signal& s, double peakDb) {
  // Windowed-sinc low-pass, then every OVERSAMPLE-th sample, aligned on the filter's centre.
  double taps[DECIMATION_TAPS];
  const int half = DECIMATION_TAPS / 2;
  const double fc = DECIMATION_CUTOFF_HZ / HI_RATE;
  double sum = 0;
  for (int i = 0; i < DECIMATION_TAPS; i++) {
    const int k = i - half;
    // At k = 0 the quotient would be 0/0, so its limit 2 * fc is used.
    const double sinc = k == 0 ? 2 * fc : std::sin(2 * PI * fc * k) / (PI * k);
    const double win = 0.42 - 0.5 * std::cos(2 * PI * i / (DECIMATION_TAPS - 1)) +
                       0.08 * std::cos(4 * PI * i / (DECIMATION_TAPS - 1));
    taps[i] = sinc * win;
    sum += taps[i];
  }
  // Makes the taps sum to 1, so that low frequencies keep their level.
  for (double& t : taps) t /= sum;
  Signal low;
  for (size_t n = 0; n < s.size(); n += OVERSAMPLE) {
    double acc = 0;
    for (int i = 0; i < DECIMATION_TAPS; i++) {
      const long j = static_cast<long>(n) + i - half;
      // Samples beyond either end count as zero.
      if (j >= 0 && j < static_cast<long>(s.size())) acc += taps[i] * s[j];
    }
    low.push_back(acc);
  }
  // Measured after the filter, which can change the peak. A peakDb of -6 scales it to about 0.501
  // * 32767, or 16422; silence stays silent.
  const double peak = Peak(low);
  const double scale = peak > 0 ? std::pow(10.0, peakDb / 20.0) * 32767.0 / peak : 0.0;
  const size_t fade = static_cast<size_t>(END_FADE_SECONDS * OUT_RATE);
  std::vector<int16_t> out(low.size());
  for (size_t i = 0; i < low.size(); i++) {
    double v = low[i] * scale;
    const size_t left = low.size() - 1 - i;
    // The fade covers the last 220 samples and reaches exactly zero on the final one, so the sound
    // ends without a click.
    if (left < fade) v *= 0.5 - 0.5 * std::cos(PI * left / fade);
    out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -32767.0, 32767.0)));
  }
  return out;
}

bool WriteWave(const std::string& path, const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data header make 36.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);             // PCM
  Put16(out, 1);             // mono
  Put32(out, OUT_RATE);
  Put32(out, OUT_RATE * 2);  // bytes per second
  Put16(out, 2);             // block alignment
  Put16(out, 16);            // bits per sample
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (int16_t v : samples) Put16(out, static_cast<uint16_t>(v));
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // Closing comes first so that the file is closed even after a short write; it can also fail
  // itself when buffered bytes are flushed.
  return std::fclose(f) == 0 && ok;
}
