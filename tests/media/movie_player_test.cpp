// The movie reader and player core on in-memory files: header checks, frame timing on a fake
// clock, and truncated or corrupt chunks and opcodes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "media/movie_player.h"
#include "media/movies.h"
#include "platform/ddraw/ddraw_device.h"
#include "platform/sound/sound_device.h"
#include "tools/movies/mve_encoder.h"
#include "media/media_state.h"

namespace {

struct MemoryFile {
  std::vector<uint8_t> bytes;
  size_t pos = 0;
};

int ReadMemory(void* file, void* buffer, uint32_t size) {
  auto* f = static_cast<MemoryFile*>(file);
  if (f->bytes.size() - f->pos < size) return 0;
  std::memcpy(buffer, f->bytes.data() + f->pos, size);
  f->pos += size;
  return 1;
}

uint32_t fakeNow = 0;
uint32_t FakeClock() { return fakeNow; }
void FakeIdle() { ++fakeNow; }

std::vector<uint32_t> shownAt;
void RecordShow(DDSurface*, int, int, int, int, int, int, int, int) { shownAt.push_back(fakeNow); }

// A movie of `frames` one-colour frames at 100 ms each, each paced by `pacing` opcodes.
std::vector<uint8_t> SmallMovie(int frames, int widthBlocks = 2, int heightBlocks = 2, int pacing = 1) {
  MveWriter w;
  std::vector<uint8_t> b;
  Put32(b, 100000);
  Put16(b, 1);
  w.Op(MVE_OP_CREATE_TIMER, 0, b);
  b.clear();
  Put16(b, widthBlocks);
  Put16(b, heightBlocks);
  Put16(b, 1);
  w.Op(MVE_OP_INIT_VIDEO, 1, b);
  w.EndChunk();
  for (int i = 0; i < frames; ++i) {
    for (int k = 0; k < pacing; ++k) w.Op(MVE_OP_START_AUDIO, 0, {});
    std::vector<uint8_t> map(static_cast<size_t>(widthBlocks * heightBlocks + 1) / 2, 0xEE);
    w.Op(MVE_OP_SET_DECODING_MAP, 0, map);
    b.assign(14, 0);
    b[8] = static_cast<uint8_t>(widthBlocks);
    b[10] = static_cast<uint8_t>(heightBlocks);
    b[12] = 1;
    for (int k = 0; k < widthBlocks * heightBlocks; ++k) b.push_back(static_cast<uint8_t>(i));
    w.Op(MVE_OP_VIDEO_FRAME, 3, b);
    b.assign(6, 0);
    w.Op(MVE_OP_SHOW_FRAME, 1, b);
    w.EndChunk(i == frames - 1);
  }
  return w.file;
}

class MoviePlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(DDCreateObject(&dd), DD_OK);
    MveSetMemoryCallbacks(+[](size_t n) { return ::operator new(n); }, +[](void* p) { ::operator delete(p); });
    MveSetReadCallback(ReadMemory);
    MveSetShowFrameCallback(RecordShow);
    MveSetPaletteCallback(nullptr);
    MveSetSoundDevice(nullptr);
    MveSetDrawDevice(dd);
    MveSetScreenGeometry(640, 480, 480, nullptr, 0, 0, nullptr, 0, 0);
    mveClock = FakeClock;
    mveIdle = FakeIdle;
    fakeNow = 1000;
    shownAt.clear();
  }
  void TearDown() override {
    MveClose();
    DDObjectRelease(dd);
  }
  // Plays to the end; the last result.
  int PlayAll(int limit = 100) {
    int r = 0;
    for (int i = 0; i < limit && (r = MvePlayStep()) == MVE_OK; ++i) {
    }
    return r;
  }
  DDObject* dd = nullptr;
  MemoryFile file;
};

TEST_F(MoviePlayer, FramesFollowTheTimerPeriod) {
  file.bytes = SmallMovie(5);
  ASSERT_EQ(MveOpen(&file, -1, -1, 0), MVE_OK);
  EXPECT_EQ(PlayAll(), MVE_END);
  ASSERT_EQ(shownAt.size(), 5u);
  for (size_t i = 1; i < shownAt.size(); ++i) EXPECT_EQ(shownAt[i] - shownAt[i - 1], 100u) << i;
  EXPECT_EQ(MveGetStats().periodMicros, 100000);
  EXPECT_EQ(MvePlayStep(), MVE_END);  // stays at the end
}

TEST_F(MoviePlayer, RepeatedPacingBetweenTwoFramesWaitsOnce) {
  // A damaged movie repeating the pacing opcode must not wait a period for each repeat.
  file.bytes = SmallMovie(3, 2, 2, 50);
  ASSERT_EQ(MveOpen(&file, -1, -1, 0), MVE_OK);
  EXPECT_EQ(PlayAll(), MVE_END);
  ASSERT_EQ(shownAt.size(), 3u);
  for (size_t i = 1; i < shownAt.size(); ++i) EXPECT_EQ(shownAt[i] - shownAt[i - 1], 100u) << i;
}

TEST_F(MoviePlayer, LateFramesAreDroppedButNeverTwoInARow) {
  file.bytes = SmallMovie(6);
  ASSERT_EQ(MveOpen(&file, -1, -1, 0), MVE_OK);
  for (int i = 0; i < 6; ++i) {
    fakeNow += 400;  // the game loop is far behind
    if (MvePlayStep() != MVE_OK) break;
  }
  MveStats s = MveGetStats();
  EXPECT_EQ(s.frames, 6);
  EXPECT_GT(s.droppedFrames, 0);
  EXPECT_LE(s.droppedFrames, 3);
}

// Corruptions of a good file and what the player answers.
TEST_F(MoviePlayer, DamagedFilesEndWithAnErrorCode) {
  const std::vector<uint8_t> good = SmallMovie(2);
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>&);
    int openResult;
    int playResult;
  };
  const Case cases[] = {
      {"check field", [](std::vector<uint8_t>& v) { v[24] ^= 1; }, MVE_ERR_VERSION, 0},
      {"version", [](std::vector<uint8_t>& v) { v[23] = 2; }, MVE_ERR_VERSION, 0},
      {"signature", [](std::vector<uint8_t>& v) { v[0] = 'X'; }, MVE_ERR_VERSION, 0},
      {"only the header", [](std::vector<uint8_t>& v) { v.resize(26); }, MVE_ERR_VERSION, 0},
      {"first chunk cut short", [](std::vector<uint8_t>& v) { v.resize(40); }, MVE_ERR_READ, 0},
      {"later chunk cut short", [](std::vector<uint8_t>& v) { v.erase(v.end() - 10, v.end()); }, MVE_OK, MVE_ERR_READ},
      {"opcode longer than its chunk", [](std::vector<uint8_t>& v) { v[30] = 0xFF; v[31] = 0x7F; }, MVE_OK,
       MVE_ERR_DAMAGED},
      {"video init of zero blocks", [](std::vector<uint8_t>& v) { v[44] = 0; }, MVE_OK, MVE_ERR_SURFACES},
      {"video wider than the screen", [](std::vector<uint8_t>& v) { v[44] = 82; }, MVE_OK, MVE_ERR_FIT},
      {"timer of zero", [](std::vector<uint8_t>& v) { std::memset(&v[34], 0, 6); }, MVE_OK, MVE_ERR_TIMER},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    file = MemoryFile{bytes, 0};
    int r = MveOpen(&file, -1, -1, 0);
    EXPECT_EQ(r, c.openResult) << c.name;
    if (r == MVE_OK) {
      EXPECT_EQ(PlayAll(), c.playResult) << c.name;
    }
    EXPECT_EQ(MvePlayStep(), r == MVE_OK ? (c.playResult == MVE_END ? MVE_END : MVE_ERR_NOT_PLAYING)
                                         : MVE_ERR_NOT_PLAYING)
        << c.name;
    MveClose();
  }
}

TEST_F(MoviePlayer, UnknownOpcodesAreSkippedByTheirLength) {
  MveWriter w;
  std::vector<uint8_t> b;
  Put16(b, 1);
  Put16(b, 1);
  Put16(b, 1);
  w.Op(MVE_OP_INIT_VIDEO, 1, b);
  w.Op(40, 0, std::vector<uint8_t>(9, 0xAB));
  w.Op(MVE_OP_SHOW_FRAME, 1, std::vector<uint8_t>(6, 0));
  w.EndChunk(true);
  file.bytes = w.file;
  ASSERT_EQ(MveOpen(&file, -1, -1, 0), MVE_OK);
  EXPECT_EQ(MvePlayStep(), MVE_OK);
  EXPECT_EQ(shownAt.size(), 1u);
  EXPECT_EQ(MvePlayStep(), MVE_END);
}

// A palette change rides on a show-frame opcode: its entries are black while that frame is
// shown and take the frame palette after it; a count of 0 hands over the palette unchanged.
struct PaletteCall {
  int first, count;
  uint8_t firstRed;
  size_t framesShown;
};
std::vector<PaletteCall> paletteCalls;
void RecordPalette(const uint8_t* rgb, int first, int count) {
  paletteCalls.push_back(PaletteCall{first, count, rgb[3 * first], shownAt.size()});
}

TEST_F(MoviePlayer, ShowFramePaletteCountBlanksThenSets) {
  MveSetPaletteCallback(RecordPalette);
  MveWriter w;
  std::vector<uint8_t> b;
  Put16(b, 1);
  Put16(b, 1);
  Put16(b, 1);
  w.Op(MVE_OP_INIT_VIDEO, 1, b);
  b.clear();
  Put16(b, 4);
  Put16(b, 1);
  b.insert(b.end(), {40, 50, 60});
  w.Op(MVE_OP_SET_PALETTE, 0, b);
  b.clear();
  Put16(b, 4);
  Put16(b, 1);
  Put16(b, 0);
  w.Op(MVE_OP_SHOW_FRAME, 1, b);
  w.Op(MVE_OP_SHOW_FRAME, 1, std::vector<uint8_t>(6, 0));
  w.EndChunk(true);
  file.bytes = w.file;
  ASSERT_EQ(MveOpen(&file, -1, -1, 0), MVE_OK);
  ASSERT_EQ(MvePlayStep(), MVE_OK);
  ASSERT_EQ(MvePlayStep(), MVE_OK);
  ASSERT_EQ(paletteCalls.size(), 3u);
  EXPECT_EQ(paletteCalls[0].first, 4);
  EXPECT_EQ(paletteCalls[0].firstRed, 0) << "blanked";
  EXPECT_EQ(paletteCalls[0].framesShown, 0u) << "before the frame";
  EXPECT_EQ(paletteCalls[1].firstRed, 40) << "set";
  EXPECT_EQ(paletteCalls[1].framesShown, 1u) << "after the frame";
  EXPECT_EQ(paletteCalls[2].count, 0);
  paletteCalls.clear();
}

TEST_F(MoviePlayer, GradientAndCompressedPalette) {
  MveWriter w;
  std::vector<uint8_t> b;
  w.Op(MVE_OP_CREATE_GRADIENT, 0, {12, 1, 1, 20, 2, 3});  // single row and entry: the ramp's start
  std::vector<uint8_t> packed(32, 0);
  packed[1] = 0x05;  // group 1: entries 8 and 10
  packed.insert(packed.begin() + 2, {1, 2, 3, 4, 5, 6});
  w.Op(MVE_OP_SET_PALETTE_COMPRESSED, 0, packed);
  w.Op(MVE_OP_SHOW_FRAME, 0, std::vector<uint8_t>(4, 0));
  w.EndChunk(true);
  file.bytes = w.file;
  const uint8_t entry9 = MveFramePalette()[3 * 9];
  ASSERT_EQ(MveOpen(&file, -1, -1, 0), MVE_OK);
  ASSERT_EQ(MvePlayStep(), MVE_OK);
  const uint8_t* p = MveFramePalette();
  EXPECT_EQ(p[3 * 12], 0);
  EXPECT_EQ(p[3 * 12 + 2], 0);
  // Second ramp: rows 0 and 1 of three entries, green rising by row, blue by entry.
  EXPECT_EQ(p[3 * 20 + 1], 0);
  EXPECT_EQ(p[3 * 23 + 1], 63);
  EXPECT_EQ(p[3 * 25 + 2], 63 * 5 / 8);
  EXPECT_EQ(p[3 * 8], 1);
  EXPECT_EQ(p[3 * 10 + 2], 6) << "the compressed palette came after the gradient";
  EXPECT_EQ(p[3 * 9], entry9) << "a clear bit leaves its entry";
}

// Sound of another track is passed over without being looked at; sound of the chosen track
// that claims more bytes than it carries ends the movie as damaged.
TEST_F(MoviePlayer, AudioOfOtherTracksIsSkipped) {
  SndDevice* sound = nullptr;
  if (SndCreateDevice(&sound) != SND_OK) GTEST_SKIP() << "no sound output";
  MveSetSoundDevice(sound);
  for (int mask : {2, 1}) {
    MveWriter w;
    std::vector<uint8_t> b;
    Put16(b, 0);
    Put16(b, MVE_AUDIO_16BIT);
    Put16(b, 22050);
    Put32(b, 8000);
    w.Op(MVE_OP_INIT_AUDIO, 1, b);
    b.clear();
    Put16(b, 0);
    Put16(b, mask);
    Put16(b, 400);               // 400 bytes claimed,
    b.insert(b.end(), 10, 0);    // 10 carried
    w.Op(MVE_OP_AUDIO_FRAME, 0, b);
    w.Op(MVE_OP_SHOW_FRAME, 0, std::vector<uint8_t>(4, 0));
    w.EndChunk(true);
    file = MemoryFile{w.file, 0};
    ASSERT_EQ(MveOpen(&file, -1, -1, 0), MVE_OK);
    EXPECT_EQ(MvePlayStep(), mask == 2 ? MVE_OK : MVE_ERR_DAMAGED) << mask;
    if (mask == 2) {
      EXPECT_GT(MveGetStats().soundBytes, 0) << "the movie has its sound buffer";
    }
    MveClose();
  }
  MveSetSoundDevice(nullptr);
  SndReleaseDevice(sound);
}

TEST_F(MoviePlayer, TrueColourMoviesNeedTheScreenToAllowThem) {
  for (int allowed : {0, 1}) {
    MveSetScreenGeometry(640, 480, 480, nullptr, 0, 0, nullptr, 0, allowed);
    MveWriter w;
    std::vector<uint8_t> b;
    Put16(b, 1);
    Put16(b, 1);
    Put16(b, 1);
    Put16(b, 1);  // true colour
    w.Op(MVE_OP_INIT_VIDEO, 2, b);
    w.Op(MVE_OP_SET_DECODING_MAP, 0, {0x0E});
    b.assign(14, 0);
    b[8] = 1;
    b[10] = 1;
    b.insert(b.end(), {4, 0, 0x1F, 0x7C});  // one colour, RGB 5-5-5
    w.Op(MVE_OP_VIDEO_FRAME, 3, b);
    w.Op(MVE_OP_SHOW_FRAME, 1, std::vector<uint8_t>(6, 0));
    w.EndChunk(true);
    file = MemoryFile{w.file, 0};
    ASSERT_EQ(MveOpen(&file, -1, -1, 0), MVE_OK);
    EXPECT_EQ(MvePlayStep(), allowed ? MVE_OK : MVE_ERR_FIT) << allowed;
    EXPECT_EQ(MveGetStats().trueColour, 1);
    MveClose();
  }
}

TEST_F(MoviePlayer, VideoFramesBeforeVersionThreeAreRefused) {
  file.bytes = SmallMovie(1);
  // The video frame opcode of the first frame chunk: find its header and lower its version.
  for (size_t i = 26; i + 4 < file.bytes.size(); ++i)
    if (file.bytes[i + 2] == MVE_OP_VIDEO_FRAME && file.bytes[i + 3] == 3) {
      file.bytes[i + 3] = 2;
      break;
    }
  ASSERT_EQ(MveOpen(&file, -1, -1, 0), MVE_OK);
  EXPECT_EQ(MvePlayStep(), MVE_ERR_VERSION);
}

// ---- sound against pictures: a fake sound output plays its buffer at the fake clock's pace and
// notes when the first byte of each block of sound is heard; the blocks follow each other
// without gap or skip, each within a frame of its picture, on the first play and on a replay.

constexpr int kRate = 22050;
constexpr uint32_t kBlockBytes = kRate / 10 * 2;  // one frame of 16-bit mono sound at 10 frames a second
constexpr double kBytesPerMs = kRate * 2 / 1000.0;
constexpr double kPeriodMs = 100.0;

// A streaming buffer played at the fake clock's pace.
struct FakeOutput {
  std::vector<uint8_t> ring;
  std::vector<int> blockAt;  // the block whose first byte is at this position, -1 none
  int blocksWritten = 0;
  uint32_t lockOffset = 0;
  bool playing = false;
  uint32_t segmentStart = 0;   // where the current run of playing began
  double segmentMs = 0;        // and when
  uint64_t segmentPlayed = 0;  // bytes of the run heard so far
  uint32_t stoppedAt = 0;
  std::map<int, double> heardAt;  // block -> ms its first byte was heard

  uint32_t Size() const { return static_cast<uint32_t>(ring.size()); }
  // Plays on to the clock's present time.
  void Render() {
    if (!playing) return;
    const uint64_t due = static_cast<uint64_t>(std::floor((fakeNow - segmentMs) * kBytesPerMs)) & ~uint64_t(1);
    for (; segmentPlayed < due; segmentPlayed += 2) {
      const uint32_t at = static_cast<uint32_t>((segmentStart + segmentPlayed) % Size());
      const int block = blockAt[at];
      if (block >= 0 && !heardAt.count(block)) heardAt[block] = segmentMs + segmentPlayed / kBytesPerMs;
    }
  }
  uint32_t Cursor() {
    Render();
    return playing ? static_cast<uint32_t>((segmentStart + segmentPlayed) % Size()) : stoppedAt;
  }
  void Start(uint32_t at) {
    playing = true;
    segmentStart = at;
    segmentMs = fakeNow;
    segmentPlayed = 0;
  }
};

FakeOutput output;
int fakeDevice = 0;

SndBuffer* Handle() { return reinterpret_cast<SndBuffer*>(&output); }

const MveSoundOps kFakeOps{
    [](SndDevice*, const SndBufferDesc* desc, SndBuffer** buffer) {
      output = FakeOutput{};
      output.ring.assign(desc->bytes, 0);
      output.blockAt.assign(desc->bytes, -1);
      *buffer = Handle();
      return SND_OK;
    },
    [](SndBuffer*) { output.playing = false; },
    [](SndBuffer*, uint32_t offset, uint32_t bytes, void** p1, uint32_t* b1, void** p2, uint32_t* b2) {
      const uint32_t first = std::min(bytes, output.Size() - offset);
      *p1 = output.ring.data() + offset;
      *b1 = first;
      *p2 = first < bytes ? output.ring.data() : nullptr;
      *b2 = bytes - first;
      output.lockOffset = offset;
      return SND_OK;
    },
    [](SndBuffer*, void*, uint32_t b1, void*, uint32_t b2) {
      output.Render();  // what played before the write is heard as it was
      for (uint32_t i = 0; i < b1 + b2; ++i) output.blockAt[(output.lockOffset + i) % output.Size()] = -1;
      output.blockAt[output.lockOffset] = output.blocksWritten++;
      return SND_OK;
    },
    [](SndBuffer*, uint32_t) {
      if (!output.playing) output.Start(output.stoppedAt);
      return SND_OK;
    },
    [](SndBuffer*) {
      output.stoppedAt = output.Cursor();
      output.playing = false;
      return SND_OK;
    },
    [](SndBuffer*, uint32_t* status) {
      output.Render();
      *status = output.playing ? SND_STATUS_PLAYING : 0;
      return SND_OK;
    },
    [](SndBuffer*, uint32_t position) {
      output.Render();
      if (output.playing)
        output.Start(position);
      else
        output.stoppedAt = position;
      return SND_OK;
    },
    [](SndBuffer*, uint32_t* play, uint32_t* write) {
      *play = output.Cursor();
      *write = *play;
      return SND_OK;
    },
    [](SndBuffer*, int32_t) { return SND_OK; },
    [](SndBuffer*, int32_t) { return SND_OK; },
};

// A movie laid out as the disc's: each frame's chunk carries its own block of sound, then the
// start-audio opcode, then the picture. `lead` blocks of sound come in the first chunk ahead.
std::vector<uint8_t> MovieWithSound(int frames, int lead) {
  MveWriter w;
  std::vector<uint8_t> b;
  Put32(b, 100000);
  Put16(b, 1);
  w.Op(MVE_OP_CREATE_TIMER, 0, b);
  b.clear();
  Put16(b, 0);
  Put16(b, MVE_AUDIO_16BIT);
  Put16(b, kRate);
  Put32(b, kBlockBytes * 4);
  w.Op(MVE_OP_INIT_AUDIO, 1, b);
  b.clear();
  Put16(b, 2);
  Put16(b, 2);
  Put16(b, 1);
  w.Op(MVE_OP_INIT_VIDEO, 1, b);
  auto sound = [&](int f) {
    std::vector<uint8_t> a;
    Put16(a, static_cast<uint32_t>(f));
    Put16(a, 1);
    Put16(a, kBlockBytes);
    a.resize(a.size() + kBlockBytes, static_cast<uint8_t>(f));
    w.Op(MVE_OP_AUDIO_FRAME, 0, a);
  };
  for (int f = 0; f < lead; ++f) sound(f);
  w.EndChunk();
  for (int f = 0; f < frames; ++f) {
    if (f + lead < frames) sound(f + lead);
    w.Op(MVE_OP_START_AUDIO, 0, {});
    w.Op(MVE_OP_SET_DECODING_MAP, 0, std::vector<uint8_t>(2, 0xEE));
    b.assign(14, 0);
    b[8] = 2;
    b[10] = 2;
    b[12] = 1;
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(f));
    w.Op(MVE_OP_VIDEO_FRAME, 3, b);
    w.Op(MVE_OP_SHOW_FRAME, 1, std::vector<uint8_t>(6, 0));
    w.EndChunk(f == frames - 1);
  }
  return w.file;
}

// The player with the fake output for its sound.
class MovieSync : public MoviePlayer, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    MoviePlayer::SetUp();
    mveSoundOps = kFakeOps;
    MveSetSoundDevice(reinterpret_cast<SndDevice*>(&fakeDevice));
  }
  void TearDown() override {
    MoviePlayer::TearDown();
    MveSetSoundDevice(nullptr);
    mveSoundOps = mveSoundLayerOps;
  }
  // Plays the movie to its end, as the game loop steps it (a pass now and then between the
  // frames), and checks what was heard against what was shown.
  void PlayAndCheck(const char* which) {
    SCOPED_TRACE(which);
    shownAt.clear();
    file.pos = 0;
    ASSERT_EQ(MveOpen(&file, -1, -1, 0), MVE_OK);
    int r = MVE_OK;
    for (int i = 0; i < 100 && (r = MvePlayStep()) == MVE_OK; ++i) fakeNow += 7;
    ASSERT_EQ(r, MVE_END);
    fakeNow += 1000;  // the last block plays out
    output.Render();
    ASSERT_EQ(shownAt.size(), static_cast<size_t>(kFrames));
    ASSERT_EQ(output.heardAt.size(), static_cast<size_t>(kFrames)) << "every block of sound is heard";
    EXPECT_EQ(MveGetStats().droppedFrames, 0);
    for (int f = 0; f < kFrames; ++f) {
      const double heard = output.heardAt[f];
      EXPECT_LT(std::fabs(heard - double(shownAt[f])), kPeriodMs) << "frame " << f << " shown at " << shownAt[f]
                                                           << ", its sound heard at " << heard;
      if (f == 0) continue;
      EXPECT_NEAR(heard - output.heardAt[f - 1], kPeriodMs, 1.0) << "the sound runs on without a gap or a skip";
      if (f > 1) {
        EXPECT_NEAR(double(shownAt[f] - shownAt[f - 1]), kPeriodMs, 1.0) << "frame " << f;
      }
    }
    // Two moments a given time apart in the file are that far apart when played.
    EXPECT_NEAR(output.heardAt[12] - output.heardAt[4], 8 * kPeriodMs, 1.0);
    MveStop();
  }
  static constexpr int kFrames = 20;
};

TEST_P(MovieSync, SoundKeepsThePicturesTimelineOnEveryPlay) {
  file.bytes = MovieWithSound(kFrames, GetParam());
  PlayAndCheck("first play");
  PlayAndCheck("replay");
}

// No lead (each frame brings its own sound, as the disc's movies do) and a lead of two frames.
INSTANTIATE_TEST_SUITE_P(SoundLead, MovieSync, ::testing::Values(0, 2));


TEST(MovieTable, MenuIdsGiveTheirFiles) {
  struct Row { int id; const char* movie; int hasPosition; int volume; };
  for (Row r : {Row{40052, "1_20.mve", 1, -1100}, Row{40119, "2_1.mve", 0, -1100}, Row{40153, "vertlins.mve", 1, 0},
                Row{40182, "straits.mve", 0, 0}, Row{101, "1_45.mve", 0, 0}}) {
    ASSERT_EQ(BuildMoviePath(r.id), 0) << r.id;
    EXPECT_NE(mediaState.moviePath.find(std::string("/bzparlord/") + r.movie), std::string::npos) << r.id;
    EXPECT_EQ(mediaState.movieHasPositionF, r.hasPosition) << r.id;
    EXPECT_EQ(mediaState.movieVolume, r.volume) << r.id;
  }
  ASSERT_EQ(BuildMoviePath(40052), 0);
  EXPECT_NE(mediaState.positionFilePath.find("/trick/Timed Bank.bzp"), std::string::npos);
  EXPECT_EQ(BuildMoviePath(40013), -1);
  EXPECT_EQ(trickPlaylist[0], 40119);
  EXPECT_EQ(trickPlaylist[TRICK_PLAYLIST_LAST], 40114);
  EXPECT_EQ(trickPlaylist[TRICK_PLAYLIST_LAST + 1], -1);
  EXPECT_EQ(instructionPlaylist[INSTRUCTION_PLAYLIST_LAST], 40181);
  for (int i = 0; i <= TRICK_PLAYLIST_LAST; ++i) EXPECT_NE(FindMovieRow(trickPlaylist[i]), nullptr) << i;
  for (int i = 0; i <= INSTRUCTION_PLAYLIST_LAST; ++i) EXPECT_NE(FindMovieRow(instructionPlaylist[i]), nullptr) << i;
}

}  // namespace
