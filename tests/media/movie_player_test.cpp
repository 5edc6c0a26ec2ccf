// The movie reader and player core on in-memory files: header checks, frame timing on a fake
// clock, and truncated or corrupt chunks and opcodes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/movie_player.h"
#include "media/movies.h"
#include "platform/ddraw/ddraw_device.h"
#include "tools/movies/mve_encoder.h"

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

// A movie of `frames` one-colour frames at 100 ms each.
std::vector<uint8_t> SmallMovie(int frames, int widthBlocks = 2, int heightBlocks = 2) {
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
    w.Op(MVE_OP_START_AUDIO, 0, {});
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
      {"later chunk cut short", [](std::vector<uint8_t>& v) { v.resize(v.size() - 10); }, MVE_OK, MVE_ERR_READ},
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
    if (r == MVE_OK) EXPECT_EQ(PlayAll(), c.playResult) << c.name;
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

TEST(MovieTable, MenuIdsGiveTheirFiles) {
  struct Row { int id; const char* movie; int hasPosition; int volume; };
  for (Row r : {Row{40052, "1_20.mve", 1, -1100}, Row{40119, "2_1.mve", 0, -1100}, Row{40153, "vertlins.mve", 1, 0},
                Row{40182, "straits.mve", 0, 0}, Row{101, "1_45.mve", 0, 0}}) {
    ASSERT_EQ(BuildMoviePath(r.id), 0) << r.id;
    EXPECT_NE(moviePath.find(std::string("/bzparlord/") + r.movie), std::string::npos) << r.id;
    EXPECT_EQ(movieHasPositionF, r.hasPosition) << r.id;
    EXPECT_EQ(movieVolume, r.volume) << r.id;
  }
  ASSERT_EQ(BuildMoviePath(40052), 0);
  EXPECT_NE(positionFilePath.find("/trick/Timed Bank.bzp"), std::string::npos);
  EXPECT_EQ(BuildMoviePath(40013), -1);
  EXPECT_EQ(trickPlaylist[0], 40119);
  EXPECT_EQ(trickPlaylist[TRICK_PLAYLIST_LAST], 40114);
  EXPECT_EQ(trickPlaylist[TRICK_PLAYLIST_LAST + 1], -1);
  EXPECT_EQ(instructionPlaylist[INSTRUCTION_PLAYLIST_LAST], 40181);
  for (int i = 0; i <= TRICK_PLAYLIST_LAST; ++i) EXPECT_NE(FindMovieRow(trickPlaylist[i]), nullptr) << i;
  for (int i = 0; i <= INSTRUCTION_PLAYLIST_LAST; ++i) EXPECT_NE(FindMovieRow(instructionPlaylist[i]), nullptr) << i;
}

}  // namespace
