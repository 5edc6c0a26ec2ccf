// Writes the music tracks of the data folder's music/: two short synthesised tunes, the
// second and third tracks of the "disc" (the first is a data track, as on the game's CD).
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Synthesises two tunes as interleaved stereo floats and saves them as 16-bit WAV files. main
// holds the notes, Tune lays melody and bass over one buffer from the same start, AddTone mixes in
// a single note, and Write hands the result to libsndfile.
constexpr int kRate = 22050;

struct Note {
  int semitone;  // from A 220 Hz; -99 a rest
  double beats;
};

// A plucked tone: a few harmonics under a fast attack and an exponential decay.
void AddTone(std::vector<float>& out, size_t at, double hz, double seconds, double level) {
  size_t n = static_cast<size_t>(seconds * kRate);
  // Positions count stereo frames, two floats each; a tone that would ring past the buffer is cut
  // off there.
  for (size_t i = 0; i < n && at + i < out.size() / 2; ++i) {
    double t = static_cast<double>(i) / kRate;
    // The attack reaches full level after 1/200 s, about 110 frames; the decay leaves about 5%
    // after one second.
    double env = std::min(1.0, t * 200.0) * std::exp(-t * 3.0);
    double v = std::sin(2 * M_PI * hz * t) + 0.4 * std::sin(4 * M_PI * hz * t) + 0.15 * std::sin(6 * M_PI * hz * t);
    // Adding instead of assigning lets overlapping notes and both voices sound together.
    out[2 * (at + i)] += static_cast<float>(v * env * level);
    out[2 * (at + i) + 1] += static_cast<float>(v * env * level * 0.8);
  }
}

std::vector<float> Tune(const std::vector<Note>& melody, const std::vector<Note>& bass, double bpm) {
  double beat = 60.0 / bpm, total = 0;
  for (const Note& n : melody) total += n.beats;
  // The melody alone sets the length, plus a second for the last note to fade: 16 beats at 110 bpm
  // give 214486 frames. A longer bass would be cut.
  std::vector<float> out(static_cast<size_t>((total * beat + 1.0) * kRate) * 2, 0.0f);
  for (const std::vector<Note>* voice : {&melody, &bass}) {
    double t = 0;
    double level = voice == &melody ? 0.25 : 0.2;
    for (const Note& n : *voice) {
      // Semitone 3 gives 220 * 2^(3/12), about 261.6 Hz. Tones last half as long again as their
      // beats and ring into the next note; a rest only moves the time on.
      if (n.semitone != -99)
        AddTone(out, static_cast<size_t>(t * kRate), 220.0 * std::pow(2.0, n.semitone / 12.0), n.beats * beat * 1.5,
                level);
      t += n.beats * beat;
    }
  }
  return out;
}

bool Write(const std::string& path, const std::vector<float>& samples) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  sf_count_t frames = static_cast<sf_count_t>(samples.size() / 2);
  bool ok = sf_writef_float(f, samples.data(), frames) == frames;
  // Closing comes first in the test so that the file is closed even after a short write.
  return sf_close(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bz_music_gen <output folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::vector<Note> melody2 = {{3, 1}, {7, 1}, {10, 1}, {12, 1}, {10, 0.5}, {7, 0.5}, {5, 1}, {3, 2},
                                     {0, 1}, {3, 1}, {5, 1}, {7, 1}, {5, 0.5},  {3, 0.5}, {0, 1}, {3, 2}};
  const std::vector<Note> bass2 = {{-21, 4}, {-16, 4}, {-21, 4}, {-14, 4}};
  const std::vector<Note> melody3 = {{12, 0.5}, {10, 0.5}, {7, 1}, {5, 0.5}, {7, 0.5}, {10, 1}, {12, 1}, {-99, 1},
                                     {15, 0.5}, {12, 0.5}, {10, 1}, {7, 1}, {5, 1}, {7, 2}};
  const std::vector<Note> bass3 = {{-12, 2}, {-9, 2}, {-7, 2}, {-5, 2}, {-12, 4}};
  if (!Write(dir + "/track02.wav", Tune(melody2, bass2, 110)) || !Write(dir + "/track03.wav", Tune(melody3, bass3, 96))) {
    std::fprintf(stderr, "cannot write the music tracks in %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
