// The movie session driven as the game loop drives it, over the generated movie files, on a
// fake clock: playlists, wrapping, pause and play, stop, Return to Video and Try Shot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "display/ddraw.h"
#include "media/movie_player.h"
#include "media/movies.h"
#include "game/movie_front.h"
#include "platform/dialog/dialog.h"
#include "shell/window_thread.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "media/media_state.h"

namespace {

// Drives the movie session through PlayMovies, MovieControl and MovieFrame and checks the outcome
// in gameState and mediaState. The fixture resets that shared state and installs a clock that
// moves only when the player idles, so no test depends on real time. A test starts a movie by its
// id, runs passes, sends a command and runs more passes, because commands and failures show up in
// later frames. The last test swaps in its own media root and dialog backend to count the damage
// reports.
uint32_t fakeNow = 0;
uint32_t FakeClock() { return fakeNow; }
// Each idle call is one tick, so a loop waiting for a frame's due time ends after that many calls.
void FakeIdle() { ++fakeNow; }

// The size test must come first: with a tail longer than s, the unsigned subtraction would wrap
// and compare would throw.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class MovieSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(DDCreateObject(&dd), DD_OK);
    mveClock = FakeClock;
    mveIdle = FakeIdle;
    mediaState.mediaRoot = BZ_DATA_DIR;
    gameState.movieSessionResult = 1;
    gameState.moviePlayerState = 0;
    gameState.lastMovieIndex = -1;
    gameState.movieTryShotF = 0;
  }
  void TearDown() override {
    // Movies are stopped while dd still exists; releasing it comes last.
    StopMovies();
    gameState.movieSessionResult = 1;
    gameState.moviePlayerState = 0;
    DDObjectRelease(dd);
    dd = nullptr;
  }
  // Runs game-loop passes while the session lasts, at most n; the last MovieFrame result.
  int Passes(int n) {
    // Starting at 1 lets the loop enter. It ends on the first 0, so a large n is only an upper
    // bound, and a result of 1 means that the session outlasted all n passes.
    int r = 1;
    for (int i = 0; i < n && r; ++i) r = MovieFrame();
    return r;
  }
};

TEST_F(MovieSession, ATrickMovieOpensItsFileAndPlays) {
  ASSERT_EQ(PlayMovies(40052), 1);
  EXPECT_EQ(Passes(6), 1);
  EXPECT_EQ(gameState.lastMovieIndex, 1);
  EXPECT_TRUE(EndsWith(mediaState.moviePath, "/bzparlord/1_20.mve")) << mediaState.moviePath;
  EXPECT_EQ(gameState.movieShowingF, 1);
  EXPECT_GT(MveGetStats().frames, 2);
  // A playlist movie stays on its last frame after its end.
  EXPECT_EQ(Passes(100), 1);
  EXPECT_EQ(gameState.moviePlayerState, 2);
}

TEST_F(MovieSession, PlaylistsWrapAtBothEnds) {
  ASSERT_EQ(PlayMovies(40119), 1);  // the first trick movie
  Passes(4);
  // Going back from index 0 must land on the last entry, and the NEXT below must return from there
  // to 0.
  MovieControl(MOVIE_CMD_PREVIOUS);
  Passes(3);
  EXPECT_EQ(gameState.lastMovieIndex, TRICK_PLAYLIST_LAST);
  EXPECT_TRUE(EndsWith(mediaState.moviePath, "/1_9.mve")) << mediaState.moviePath;
  MovieControl(MOVIE_CMD_NEXT);
  Passes(3);
  EXPECT_EQ(gameState.lastMovieIndex, 0);
  EXPECT_TRUE(EndsWith(mediaState.moviePath, "/2_1.mve")) << mediaState.moviePath;
}

TEST_F(MovieSession, PauseThenPlayResumesStopThenPlayRestarts) {
  ASSERT_EQ(PlayMovies(40153), 1);
  Passes(8);
  MovieControl(MOVIE_CMD_PAUSE);
  // These passes let the pause take hold before the frame count is sampled.
  Passes(2);
  int held = MveGetStats().frames;
  Passes(5);
  EXPECT_EQ(MveGetStats().frames, held) << "held";
  MovieControl(MOVIE_CMD_PLAY);
  Passes(3);
  EXPECT_GT(MveGetStats().frames, held) << "resumed, not restarted";
  MovieControl(MOVIE_CMD_STOP);
  Passes(2);
  MovieControl(MOVIE_CMD_PLAY);
  Passes(3);
  // held was reached after about eight passes, so a count below it after three can only come from
  // a fresh start.
  EXPECT_LT(MveGetStats().frames, held) << "restarted from the beginning";
}

TEST_F(MovieSession, ReturnToVideoAfterReturnToGameFails) {
  ASSERT_EQ(PlayMovies(40154), 1);
  Passes(4);
  EXPECT_EQ(PlayMovies(MOVIE_ID_RETURN_TO_GAME), 0);
  EXPECT_EQ(gameState.lastMovieIndex, -1);
  // The request itself is accepted with 1; with no last movie left, the failure appears as a 0
  // from the passes.
  ASSERT_EQ(PlayMovies(MOVIE_ID_RETURN_TO_VIDEO), 1);
  EXPECT_EQ(Passes(5), 0);
  EXPECT_EQ(gameState.movieSessionResult, 1);
  EXPECT_EQ(gameState.movieShowingF, 0);
}

TEST_F(MovieSession, AnUnknownIdFailsTheSession) {
  // An unknown id is also accepted here and ends the session only once frames run.
  ASSERT_EQ(PlayMovies(40064), 1);
  EXPECT_EQ(Passes(5), 0);
  EXPECT_EQ(gameState.movieSessionResult, 1);
}

TEST_F(MovieSession, TryShotEndsTheSessionWithThePositionFile) {
  ASSERT_EQ(PlayMovies(40052), 1);
  Passes(4);
  MovieControl(MOVIE_CMD_TRY_SHOT);
  EXPECT_EQ(Passes(10), 0);
  EXPECT_EQ(gameState.movieTryShotF, 1);
  EXPECT_TRUE(EndsWith(mediaState.positionFilePath, "/trick/Timed Bank.bzp")) << mediaState.positionFilePath;
  EXPECT_EQ(gameState.movieShowingF, 0);
  // Leaving the movies forgets the tried shot.
  EXPECT_EQ(PlayMovies(MOVIE_ID_RETURN_TO_GAME), 0);
  EXPECT_EQ(gameState.movieTryShotF, 0);
}

TEST_F(MovieSession, ASingleMovieEndsItsSessionAtItsEnd) {
  ASSERT_EQ(PlayMovies(102), 1);
  // Unlike a playlist movie, which holds its last frame and keeps returning 1, this one must
  // return 0 within the limit.
  EXPECT_EQ(Passes(200), 0);
  EXPECT_TRUE(EndsWith(mediaState.moviePath, "/qmlogo.mve"));
}

std::vector<int> shownDialogs;
// Answers at once with IDOK, so no real dialog holds up the test, and keeps the id for comparison.
int RecordDialog(const DialogForm& form) {
  shownDialogs.push_back(form.dialogId);
  return IDOK;
}

// Copies of a generated movie damaged in the ways a player may meet them: each is told as a
// damaged file, once, and the session stays on the Video Controller.
TEST_F(MovieSession, ADamagedMovieFileIsReportedOnce) {
  namespace fs = std::filesystem;
  const std::string original = std::string(BZ_DATA_DIR) + "/bzparlord/1_20.mve";
  std::ifstream in(original, std::ios::binary);
  ASSERT_TRUE(in) << original;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 4000u);
  // The cut is made before the patch, so patchAt must be below keep.
  struct Case {
    const char* what;
    size_t keep;       // bytes kept of the file
    int patchAt;       // -1 none
  };
  const Case cases[] = {
      {"check field of the header", bytes.size(), 24},
      {"cut short in the middle", bytes.size() / 2, -1},
      {"cut short in the first chunk", 40, -1},
  };
  const fs::path root = fs::path(::testing::TempDir()) / "damaged_movies";
  fs::create_directories(root / "bzparlord");
  const std::thread::id savedWindowThread = hostState.windowThreadId;
  hostState.windowThreadId = std::this_thread::get_id();
  SetDialogBackend(RecordDialog);
  for (const Case& c : cases) {
    std::vector<char> damaged(bytes.begin(), bytes.begin() + static_cast<long>(c.keep));
    // XOR with a nonzero value changes the byte whatever it held.
    if (c.patchAt >= 0) damaged[static_cast<size_t>(c.patchAt)] ^= 0x5A;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // PlayMovies runs. Truncating matters because the cases get shorter: the 40-byte copy would
    // otherwise keep the tail of the half-length one.
    std::ofstream(root / "bzparlord" / "1_20.mve", std::ios::binary | std::ios::trunc)
        .write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
    mediaState.mediaRoot = root.string();
    // Cleared for each case, so the comparison with a one-element list below proves exactly one
    // report over all 300 passes.
    shownDialogs.clear();
    ASSERT_EQ(PlayMovies(40052), 1) << c.what;
    EXPECT_EQ(Passes(300), 1) << c.what;
    EXPECT_EQ(gameState.moviePlayerState, 2) << c.what;
    EXPECT_EQ(shownDialogs, std::vector<int>{58300}) << c.what;
    StopMovies();
    // SetUp runs once per test, not per case, so the session state is reset by hand here.
    gameState.movieSessionResult = 1;
    gameState.moviePlayerState = 0;
  }
  SetDialogBackend(nullptr);
  hostState.windowThreadId = savedWindowThread;
  mediaState.mediaRoot = BZ_DATA_DIR;
}

}  // namespace
