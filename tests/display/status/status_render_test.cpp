// The panels drawn on the emulated display with the real fonts and the generated bitmaps.
// With BZ_STATUS_SHOTS set to a folder, every scene is also written there as a bitmap.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "display/display_local.h"
#include "display/bmp_codec.h"
#include "display/status_bitmaps.h"
#include "display/status_local.h"
#include "game/game.h"
#include "game/play_state.h"
#include "opponent/opponent.h"
#include "players/players.h"
#include "rules/rules.h"
#include "shell/window_proc.h"
#include "tests/display/display_test_env.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "opponent/opponent_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"

namespace {

// Gives each test a 640 x 480, 16-bit display with real fonts, loaded bitmaps and a neutral game:
// zeroed match state, balls at rest and no shot clock. The tests then set only what their scene
// needs, call Draw and inspect pixels of the back buffer.
class StatusRenderTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_EQ(Start(1, 640, 480, 16), 0);
    hostState.fAppActive = 1;
    statusTextExtent = savedExtent;
    // The order counts: StatusLoadTexts measures with the fonts made here, and GfxRecalcLayout
    // places the panels from those measurements.
    ForceFont(640);
    StatusLoadTexts();
    StatusLoadBitmaps();
    GfxRecalcLayout();
    std::memset(&matchState, 0, sizeof matchState);
    simState.ballCount = 16;
    for (int i = 0; i < BALL_SLOTS; ++i) simState.balls[i].phase = PHASE_REST;
    rulesState.shotClockLimit = 0;
    rulesState.shotClockRunningF = 0;
    gameState.playStateWord = 2;
    gameState.mouseAction = 5;
    gameState.replayRate = -1;
    matchState.cueElevation = 0.2;
    std::strcpy(playersState.primaryPlayerName, "Alice");
    std::strcpy(playersState.secondaryPlayerName, "Computer Side");
  }
  // The play state, the active flag and the candidate count are globals that would leak into the
  // next test. Status bitmaps and fonts are released before the base class takes the display down.
  void TearDown() override {
    hostState.fAppActive = 0;
    gameState.playStateWord = 0;
    opponentState.coCandidatesLeft = 0;
    StatusTerm();
    DeleteScreenFonts();
    DisplayTest::TearDown();
  }
  void Draw(const char* name) {
    // Clearing to 0 gives the tests a known value for untouched pixels; the checks of the gap
    // between the panels rest on it.
    DDClearScreen(SURF_BACK, 0, 0);
    StatusDrawUpper();
    StatusDrawLower();
    // Drawn last, because the upper panel's own drawing would otherwise cover the animation.
    if (gameState.playStateWord == 13) StatusAnimateThinking();
    const char* folder = std::getenv("BZ_STATUS_SHOTS");
    // An unset variable and an empty one both mean that no picture is written.
    if (folder == nullptr || !*folder) return;
    int pitch = 0;
    const uint8_t* memory = DDSurfMemory(BackBuffer, &pitch);
    const std::vector<uint8_t> bytes = EncodeFrameBmp(memory, 640, 480, pitch, 16, nullptr);
    const std::string path = std::string(folder) + "/" + name + ".bmp";
    // A file that can't be opened is passed over, so a bad folder doesn't fail the drawing tests.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  // Pixels of the back buffer inside r that differ from colour.
  int PixelsNotEqual(const GfxRect& r, uint32_t colour) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) n += PixelAt(BackBuffer, x, y) != colour;
    return n;
  }
  // 0xFFFF is full white in a 16-bit pixel. Pixels blended towards the background don't count, so
  // thresholds on this number are kept low.
  int WhitePixels(const GfxRect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x) n += PixelAt(BackBuffer, x, y) == 0xFFFF;
    return n;
  }
  // The back buffer's pixels, row by row.
  std::vector<uint16_t> Copy() {
    // Pixel (x, y) lands at y x 640 + x, the index that Changed and the banner comparison use.
    std::vector<uint16_t> out;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) out.push_back(uint16_t(PixelAt(BackBuffer, x, y)));
    return out;
  }
  // Pixels inside r that are colour in a and something else in b.
  static int Changed(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, const GfxRect& r,
                     uint16_t colour) {
    int n = 0;
    // Cells are placed by offsets from column centres and may reach past the screen. Clamping to
    // 640 x 480 keeps the index inside the copies.
    for (int y = std::max(0, int(r.y)); y < std::min(480, r.y + r.height); ++y)
      for (int x = std::max(0, int(r.x)); x < std::min(640, r.x + r.width); ++x) {
        const size_t i = size_t(y) * 640 + size_t(x);
        // Counts one way only: pixels that had the colour in a and lost it in b. Pixels that gain
        // the colour are ignored, so the picture with the text goes in as a.
        n += a[i] == colour && b[i] != colour;
      }
    return n;
  }
  StatusTextExtentFn savedExtent = statusTextExtent;
};

TEST_F(StatusRenderTest, EightBallWithALongNameAndAFoul) {
  simState.gameType = GAME_EIGHT_BALL;
  rulesState.playMode = PLAY_COMPUTER;
  rulesState.eightBallRules = 0;
  // Far wider than the name column, so this scene takes the path that shortens a name in front of
  // its rating.
  std::strcpy(playersState.primaryPlayerName, "Maximilian Alexander Featherstonehaugh-Worthington III");
  PlayerRecord first, second;
  InitPlayerRecord(first, playersState.primaryPlayerName, 0, 1);
  InitPlayerRecord(second, "Computer Side", 1, 2);
  PlayerStats(&first, GAME_EIGHT_BALL)->rating = 1487;
  PlayerStats(&second, GAME_EIGHT_BALL)->rating = 1210;
  const PlayerSeat savedSeats[2] = {playersState.seats[0], playersState.seats[1]};
  // The seats hold pointers to the two local records, hence the saved copies.
  playersState.seats[0] = {0, 1, &first};
  playersState.seats[1] = {0, 2, &second};
  matchState.scoreboard[SCORE_GAMES_PER_MATCH] = 3;
  matchState.scoreboard[SCORE_GAMES_WON] = 1;
  matchState.lowGroupOwner = 1;
  matchState.shotOutcome = OUTCOME_FOUL;
  matchState.outcomeReason = REASON_OWN_BALL_NOT_HIT_FIRST;
  rulesState.shotClockLimit = 30;
  rulesState.shotClockRemaining = 12;
  rulesState.shotClockRunningF = 1;
  Draw("eight_ball_foul");
  // The banner went to the right of the upper panel, the group icons to the left.
  const GfxRect U = upperPanelRect;
  // One spot of the panel, at (300, 10), stands for the background. More than 200 of the strip's
  // 30 x 190 pixels have to differ from it.
  EXPECT_GT(PixelsNotEqual(GfxRect{int16_t(U.width - 200), 3, 30, 190}, PixelAt(BackBuffer, 300, 10)), 200);
  // Icon slots are numbered from ball 1 at index 0, so this is ball 4.
  ASSERT_NE(statusPanel.ballIconSlots[3], -1);
  EXPECT_GT(WhitePixels(GfxRect{25, int16_t(statusRowHeight + 2), int16_t(statusRowHeight - 4), 300}), 30);
  // The time-left part of the shot clock.
  const GfxRect bar = statusPos.clockBar;
  ASSERT_GT(bar.width, 0);
  // The time left is drawn against the right end, so with 12 of 30 left the pixel 3 from the right
  // lies in the fill and the one 3 from the left in the spent part.
  EXPECT_NE(PixelAt(BackBuffer, bar.x + bar.width - 3, bar.y + bar.height / 2),
            PixelAt(BackBuffer, bar.x + 3, bar.y + bar.height / 2));
  playersState.seats[0] = savedSeats[0];
  playersState.seats[1] = savedSeats[1];
}

TEST_F(StatusRenderTest, NineBallBallOnAndPushOut) {
  simState.gameType = GAME_NINE_BALL;
  rulesState.playMode = PLAY_TWO_PLAYERS;
  std::strcpy(playersState.secondaryPlayerName, "Player 2");
  matchState.scoreboard[SCORE_GAMES_PER_MATCH] = 5;
  matchState.scoreboard[SCORE_GAMES_WON] = 2;
  matchState.scoreboard[SCORE_GAMES_WON + 1] = 3;
  matchState.currentPlayer = 1;
  matchState.shotFlags = 0x10;
  // With balls 1 and 2 gone the ball on is the 3-ball, whose icon the check at the end looks for.
  simState.balls[1].phase = PHASE_OFF_TABLE;
  simState.balls[2].phase = PHASE_OFF_TABLE;
  // This scene serves the written picture only; the pixel check follows the second Draw.
  Draw("nine_ball_push_out_active");
  matchState.shotFlags = 0;
  matchState.shotOutcome = OUTCOME_PUSH_OUT_PASSED;
  Draw("nine_ball_push_out_passed");
  // Side 1 is at the table, so the icon belongs in the second row. The background colour is taken
  // from the same x in the first row, where no icon is expected.
  EXPECT_GT(PixelsNotEqual(GfxRect{int16_t(statusPos.iconX), int16_t(statusPos.iconY[1]), 19, 19},
                           PixelAt(BackBuffer, statusPos.iconX, statusPos.iconY[0] + 9)),
            100);
}

TEST_F(StatusRenderTest, StraightPoolSafetyAndGameOver) {
  simState.gameType = GAME_STRAIGHT_POOL;
  rulesState.playMode = PLAY_TWO_PLAYERS;
  std::strcpy(playersState.secondaryPlayerName, "Bob");
  matchState.scoreboard[SCORE_POINTS] = 87;
  matchState.scoreboard[SCORE_POINTS + 1] = 150;
  matchState.scoreboard[SCORE_FOULS] = 1;
  matchState.scoreboard[SCORE_POINTS_GOAL] = 150;
  matchState.scoreboard[SCORE_GAMES_PER_MATCH] = 1;
  matchState.creditedBalls[1] = 23;
  matchState.shotOutcome = OUTCOME_GAME_OVER;
  matchState.outcomeReason = REASON_WINS + 1;  // player 1 wins
  Draw("straight_pool_game_over");
  // Taking the outcome away removes the banner, leaving the flag text as what is new in the second
  // scene. The game-over scene before it has no pixel check.
  matchState.shotOutcome = OUTCOME_NONE;
  matchState.shotFlags = 0x08;
  Draw("straight_pool_safety");
  // The strip starts at flagX and is one text row high, just under the panel's first row, so the
  // banner's area at the far right is not what is counted.
  EXPECT_GT(WhitePixels(GfxRect{int16_t(statusPos.flagX), int16_t(statusRowHeight), int16_t(statusRowHeight), 150}), 20);
}

// Works by difference: one scene is drawn, then drawn again without names, with other scores and
// with an outcome. Comparing the copies shows which pixels each piece of text owns, without
// knowing the shapes of the letters.
TEST_F(StatusRenderTest, SnookerMatchOver) {
  simState.gameType = GAME_SNOOKER;
  rulesState.playMode = PLAY_TWO_PLAYERS;
  simState.ballCount = 22;
  std::strcpy(playersState.secondaryPlayerName, "Bob");
  matchState.scoreboard[SCORE_POINTS] = 64;
  matchState.scoreboard[SCORE_POINTS + 1] = 71;
  matchState.scoreboard[SCORE_GAMES_WON] = 1;
  matchState.scoreboard[SCORE_GAMES_WON + 1] = 2;
  matchState.scoreboard[SCORE_GAMES_PER_MATCH] = 2;
  matchState.creditedBalls[1] = 34;
  // Balls on are counted from red as 0, so 5 is the pink.
  matchState.ballOn = 5;
  matchState.currentPlayer = 1;
  Draw("snooker_pink_on");
  // The panels' texts stay inside the panels: the view between them is left as cleared.
  const GfxRect U = upperPanelRect, L = lowerPanelRect;
  // The gap needs some height, or the check below would count no pixels and pass on nothing.
  ASSERT_GT(L.y, U.y + U.height);
  EXPECT_EQ(PixelsNotEqual(GfxRect{0, int16_t(U.y + U.height), int16_t(L.y - U.y - U.height), U.width}, 0), 0);
  // Each side's name and scores on its own row, the side to shoot in white, the other in grey.
  const std::vector<uint16_t> named = Copy();
  // Both names are blanked at once; the two sides are told apart below by row and by colour.
  std::strcpy(playersState.primaryPlayerName, "");
  std::strcpy(playersState.secondaryPlayerName, "");
  Draw("snooker_no_names");
  const std::vector<uint16_t> unnamed = Copy();
  std::strcpy(playersState.primaryPlayerName, "Alice");
  std::strcpy(playersState.secondaryPlayerName, "Bob");
  const int rowTop[2] = {statusPos.nameBaseline[0] - statusTextHeight, statusPos.nameBaseline[1] - statusTextHeight};
  // The score cells checked later begin 25 pixels left of a column's centre, so stopping 30 short
  // keeps the scores out of the name area.
  const int nameRight = statusPos.column[0] - 30;
  ASSERT_GT(nameRight, statusPos.nameX + 20);
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    const GfxRect row = {int16_t(statusPos.nameX), int16_t(rowTop[side]), int16_t(statusTextHeight + 2),
                         int16_t(nameRight - statusPos.nameX)};
    // Player 1 is at the table, so side 1 is expected in white. 0x8410 is mid grey in 565: 16 of
    // 31 red, 32 of 63 green, 16 of 31 blue.
    const uint16_t mine = side == 1 ? 0xFFFF : 0x8410, theirs = side == 1 ? 0x8410 : 0xFFFF;
    EXPECT_GT(Changed(named, unnamed, row, mine), 15);
    // The same area searched for the other colour must give nothing, which would catch both sides
    // being drawn with their colours swapped.
    EXPECT_EQ(Changed(named, unnamed, row, theirs), 0);
    // Only the name's row changed with the names.
    const GfxRect other = {int16_t(statusPos.nameX), int16_t(rowTop[1 - side] + 2), int16_t(statusTextHeight - 4),
                           int16_t(nameRight - statusPos.nameX)};
    // The other name vanished too, but in the other colour, so any hit here would be this side's
    // text spilling over. The band is 2 pixels shorter at top and bottom to keep neighbouring
    // strokes out.
    EXPECT_EQ(Changed(named, unnamed, other, mine), 0);
  }
  // Scores: the points, 64 and 71, change with the scoreboard in their column on their row.
  matchState.scoreboard[SCORE_POINTS] = 5;
  matchState.scoreboard[SCORE_POINTS + 1] = 7;
  Draw("snooker_other_scores");
  const std::vector<uint16_t> rescored = Copy();
  int columnsChanged[2] = {0, 0};
  for (int side = 0; side < 2; ++side)
    for (int c = 0; c < 4; ++c) {
      // Each cell is 50 pixels wide, centred on its column, and covers one side's text row.
      const GfxRect cell = {int16_t(statusPos.column[c] - 25), int16_t(rowTop[side]), int16_t(statusTextHeight + 2), 50};
      // A cell counts as changed when more than 5 pixels of the side's colour went. The sum over
      // the four columns must be exactly 1, so a score drawn in two columns fails as surely as one
      // not drawn.
      columnsChanged[side] += Changed(named, rescored, cell, side == 1 ? 0xFFFF : 0x8410) > 5;
    }
  EXPECT_EQ(columnsChanged[0], 1);
  EXPECT_EQ(columnsChanged[1], 1);
  // Nothing else of the panels changed with the scores.
  EXPECT_EQ(Changed(named, rescored, GfxRect{0, 0, int16_t(rowTop[0] - 1), U.width}, 0xFFFF), 0);
  // Put back so that the next scene differs from the first copy only by the outcome.
  matchState.scoreboard[SCORE_POINTS] = 64;
  matchState.scoreboard[SCORE_POINTS + 1] = 71;

  matchState.shotOutcome = OUTCOME_GAME_OVER;
  matchState.outcomeReason = REASON_WINS + 1;  // player 1 wins
  Draw("snooker_match_over");
  // The outcome banner shows at the right of the upper panel, and only there.
  const std::vector<uint16_t> over = Copy();
  const GfxRect banner = {int16_t(U.width - 200), 3, int16_t(U.height - 6), 190};
  // Every differing pixel counts here, whatever its colour, since the banner brings a picture with
  // colours of its own. Changed follows a single colour and would miss most of it.
  int bannerChanged = 0;
  for (int py = banner.y; py < banner.y + banner.height; ++py)
    for (int px = banner.x; px < banner.x + banner.width; ++px)
      bannerChanged += over[size_t(py) * 640 + size_t(px)] != named[size_t(py) * 640 + size_t(px)];
  EXPECT_GT(bannerChanged, 50);
  EXPECT_EQ(PixelsNotEqual(GfxRect{0, int16_t(U.y + U.height), int16_t(L.y - U.y - U.height), U.width}, 0), 0);
}

TEST_F(StatusRenderTest, BowlliardsFrameSheet) {
  simState.gameType = GAME_BOWLLIARDS;
  rulesState.playMode = PLAY_TWO_PLAYERS;
  std::strcpy(playersState.secondaryPlayerName, "Bob");
  // Fills one frame of one side. The third roll is always set to 255, not made, and the bonus is
  // cleared; the single exception is set by hand after its call.
  auto frame = [](int side, int k, int score, int r0, int r1, int marks) {
    BowlliardsFrame& f = matchState.bowlliardsFrames[side][k];
    f.score = int16_t(score);
    f.rolls[0] = uint8_t(r0), f.rolls[1] = uint8_t(r1), f.rolls[2] = 255;
    f.marks = uint8_t(marks);
    f.bonusOwed = 0;
  };
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 13; ++k) {
      // SetUp zeroed these frames, but a roll of 0 is a real result, as in the 7 and 0 below.
      // Hence 255 for rolls not made.
      matchState.bowlliardsFrames[side][k] = BowlliardsFrame{0, {255, 255, 255}, 0, -1, 0};
    }
  // In this data marks is 1 when the first roll takes all ten, 2 when two rolls make ten and 0
  // otherwise. The first frame scores 10 + 6 + 4 = 20 from the two rolls after it, the second 10 +
  // 5 = 15 from the one after it.
  frame(0, 0, 20, 10, 255, 1);
  frame(0, 1, 15, 6, 4, 2);
  frame(0, 2, 9, 5, 4, 0);
  frame(0, 3, 12, 7, 3, 2);
  frame(0, 4, 0, 3, 255, 0);
  matchState.bowlliardsFrames[0][4].bonusOwed = -1;
  frame(1, 0, 8, 4, 4, 0);
  frame(1, 1, 17, 9, 1, 2);
  frame(1, 2, 7, 7, 0, 0);
  frame(1, 3, 0, 255, 255, 0);
  matchState.ballsOwed[0] = 4;
  matchState.ballsOwed[1] = 3;
  Draw("bowlliards_sheet");
  EXPECT_GT(WhitePixels(GfxRect{int16_t(frameSheet.x), int16_t(frameSheet.top[0]), int16_t(frameSheet.cellHeight),
                                int16_t(12 * frameSheet.cellWidth)}),
            40);
}

TEST_F(StatusRenderTest, ComputerThinking) {
  simState.gameType = GAME_NINE_BALL;
  rulesState.playMode = PLAY_COMPUTER;
  // 13 is the state in which Draw adds the thinking animation.
  gameState.playStateWord = 13;
  gameState.mouseAction = 0;
  opponentState.coCandidatesLeft = 5;
  // Frame 2 lies inside the animation's range here, which has 8 frames at 16 bits.
  statusPanel.spinFrameIndex = 2;
  Draw("computer_thinking");
  // The top left pixel of the 19 x 19 icon serves as the background, so more than 10 pixels of the
  // frame must differ from its own corner.
  EXPECT_GT(PixelsNotEqual(GfxRect{int16_t(statusPos.thinkX), int16_t(statusPos.thinkY), 19, 19},
                           PixelAt(BackBuffer, statusPos.thinkX, statusPos.thinkY)),
            10);
}

}  // namespace

namespace {

// A scene-like palette: a grey ramp everywhere, the nine shade ramps from entry 96.
void FillScenePalette() {
  for (int i = 0; i < 256; ++i) displayState.paletteRGB[i][0] = displayState.paletteRGB[i][1] = displayState.paletteRGB[i][2] = uint8_t(i);
  DDSetColorTable(displayState.paletteRGB);
}

class StatusEightBitTest : public StatusRenderTest {};

TEST_F(StatusEightBitTest, BitmapsAreFittedIntoThePaletteAndDrawn) {
  // The fixture has already started a 16-bit display, so it is closed before the 8-bit one is
  // started.
  GfxTerm();
  ASSERT_EQ(Start(1, 640, 480, 8), 0);
  ASSERT_EQ(displayState.bitsPerPixel, 8);
  // The palette has to be filled before StatusLoadBitmaps, which fits the pictures' colours into
  // it and changes entries. Only after that are the 256 entries sent to the display.
  FillScenePalette();
  StatusLoadBitmaps();
  DDSetPaletteEntries(0, 256, displayState.paletteRGB);
  GfxRecalcLayout();

  // The background's colours sit just below entry 90 and its pixels point at them.
  const BmpImage& bg = statusPanel.panelBackground.image;
  ASSERT_NE(bg.slotId, -1);
  // The colours fill the entries up to 89: with 20 colours, for example, base would be 70 and the
  // pixels would lie in 70..89.
  const int base = 90 - bg.colorCount;
  for (int i = 0; i < bg.width * bg.height; ++i) {
    ASSERT_GE(bg.pixels[i], base);
    ASSERT_LE(bg.pixels[i], 89);
  }
  // Banners: the first banner's colours from entry 10, every banner remapped; the key is the
  // entry its transparent colour went to.
  for (const StatusBitmap& b : statusPanel.bannerBitmaps) {
    ASSERT_NE(b.image.slotId, -1);
    // All banners share one key, since all of them are remapped to the first banner's colours.
    EXPECT_EQ(bitMaps[b.image.slotId].colourKey, 10u);
    EXPECT_EQ(bitMaps[b.image.slotId].lookup, displayState.colorTable);
  }
  EXPECT_EQ(displayState.paletteRGB[10][0], 255);  // the key colour, magenta
  EXPECT_EQ(displayState.paletteRGB[10][1], 0);
  // The animation has 4 frames at this depth and 8 at 16 bits.
  EXPECT_EQ(statusPanel.spinFrameCount, 4);
  for (int s : statusPanel.ballIconSlots) EXPECT_NE(s, -1);

  simState.gameType = GAME_NINE_BALL;
  rulesState.playMode = PLAY_TWO_PLAYERS;
  matchState.shotOutcome = OUTCOME_FOUL;
  Draw("nine_ball_foul_8bit");
  // An icon is 19 pixels square, so an offset of 9 is its centre. Side 0 is at the table, hence
  // the first row.
  const uint32_t iconPixel = PixelAt(BackBuffer, statusPos.iconX + 9, statusPos.iconY[0] + 9);
  EXPECT_GE(iconPixel, 96u);  // a shade-ramp entry
  EXPECT_LE(iconPixel, 239u);
  const char* folder = std::getenv("BZ_STATUS_SHOTS");
  if (folder && *folder) {
    int pitch = 0;
    const uint8_t* memory = DDSurfMemory(BackBuffer, &pitch);
    // An 8-bit pixel is only an index, so this scene is encoded with depth 8 and the palette that
    // gives the indices their colours.
    const std::vector<uint8_t> bytes = EncodeFrameBmp(memory, 640, 480, pitch, 8, displayState.paletteRGB);
    if (FILE* f = std::fopen((std::string(folder) + "/nine_ball_foul_8bit.bmp").c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
}

// Switches from 16 to 8 bits and back, as a player changing the screen mode would. The frame
// count, the lookup table and the key must follow the new depth each time, or the blits would
// translate pixels through the wrong table.
TEST_F(StatusRenderTest, ModeSwitchToAnotherDepthFitsTheBitmapsAgain) {
  ASSERT_EQ(statusPanel.spinFrameCount, 8);
  FillScenePalette();
  ASSERT_EQ(GfxFullScreenMode(640, 480, 8, 0), 1);
  ASSERT_EQ(displayState.bitsPerPixel, 8);
  // Read and fitted for the 8-bit palette, not reloaded with the RGB pixel values.
  EXPECT_EQ(statusPanel.spinFrameCount, 4);
  const BmpImage& bg = statusPanel.panelBackground.image;
  ASSERT_NE(bg.slotId, -1);
  // The first pixel is enough as a sample: raw picture indices would start from 0, fitted ones sit
  // just below 90.
  EXPECT_GE(bg.pixels[0], 90 - bg.colorCount);
  EXPECT_EQ(bitMaps[bg.slotId].lookup, displayState.colorTable);

  // Back to RGB: the icons' palette words are pixel values of the new format again.
  ASSERT_EQ(GfxFullScreenMode(640, 480, 16, 0), 1);
  EXPECT_EQ(statusPanel.spinFrameCount, 8);
  const BmpImage& icon = statusPanel.ballIconBitmaps[0].image;
  ASSERT_NE(statusPanel.ballIconSlots[0], -1);
  // At 16 bits each picture is translated by its own palette, which holds finished pixel values;
  // at 8 bits all go through the shared colorTable.
  EXPECT_EQ(bitMaps[statusPanel.ballIconSlots[0]].lookup, icon.palette);
  EXPECT_EQ(bitMaps[statusPanel.ballIconSlots[0]].colourKey, 0xF81Fu);  // magenta in 565
}

TEST_F(StatusRenderTest, MissingPicturesAreSkippedNotDrawn) {
  // A failed read leaves empty images and no slots; drawing the panel goes on without them.
  for (StatusBitmap& b : statusPanel.bannerBitmaps) FreeImage(b.image), b.image.slotId = -1;
  FreeImage(statusPanel.panelBackground.image);
  statusPanel.panelBackground.image.slotId = -1;
  simState.gameType = GAME_EIGHT_BALL;
  rulesState.playMode = PLAY_TWO_PLAYERS;
  matchState.shotOutcome = OUTCOME_FOUL;
  Draw("no_pictures");
  // Reloading must not hand out a slot for an image that has no pixels.
  StatusReloadBitmaps();
  EXPECT_EQ(statusPanel.panelBackground.image.slotId, -1);
  // The banner's text is there without its picture.
  const GfxRect textArea = {int16_t(upperPanelRect.width - 200), 4, int16_t(upperPanelRect.height - 8), 190};
  // Compared with 0, the value Draw clears the screen to.
  EXPECT_GT(PixelsNotEqual(textArea, 0), 20);
}

}  // namespace

namespace {

// Derives from the plain display fixture, since drawing a centred image needs no status fonts,
// texts or bitmaps.
class CentredImageTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_EQ(Start(0), 0);
    GfxRecalcLayout();
    hostState.fAppActive = 1;
  }
  void TearDown() override {
    hostState.fAppActive = 0;
    DisplayTest::TearDown();
  }
  // An image whose pixel (x, y) has colour index 1 + (x + y) % 200, each colour a grey level.
  static BmpImage Pattern(int w, int h) {
    BmpImage img;
    img.width = w;
    img.height = h;
    // Indices run from 1 to 200, so with the unused 0 there are 201.
    img.colorCount = 201;
    // The caller owns the pixels and releases them with FreeImage.
    img.pixels = new uint8_t[size_t(w) * size_t(h)];
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.pixels[y * w + x] = uint8_t(1 + (x + y) % 200);
    for (int i = 0; i < 256; ++i) img.palette[i] = uint32_t(i) * 0x0101u;  // a distinct 16-bit value each
    return img;
  }
};

TEST_F(CentredImageTest, SmallImagesAreCentredAndLargeOnesCroppedRoundTheCentre) {
  const int W = displayState.drawRect.width, H = displayState.drawRect.height;
  BmpImage small = Pattern(100, 60);
  DrawImageCentered(small);
  // On an area 640 wide, for example, x0 is (640 - 100) / 2 = 270.
  const int x0 = (W - 100) >> 1, y0 = (H - 60) >> 1;
  EXPECT_EQ(PixelAt(BackBuffer, x0, y0), small.palette[1]);
  // The opposite corner: (99 + 59) % 200 = 158, so palette entry 159. Both corners being right
  // shows that the image is neither scaled nor shifted.
  EXPECT_EQ(PixelAt(BackBuffer, x0 + 99, y0 + 59), small.palette[1 + (99 + 59) % 200]);
  EXPECT_EQ(PixelAt(BackBuffer, x0 - 1, y0), 0u);  // black round it
  FreeImage(small);

  BmpImage large = Pattern(W + 41, H + 20);
  DrawImageCentered(large);
  // The copy starts half the excess (rounded up) into each row and column.
  const int sx = 21, sy = 10;
  EXPECT_EQ(PixelAt(BackBuffer, 0, 0), large.palette[1 + (sx + sy) % 200]);
  EXPECT_EQ(PixelAt(BackBuffer, W - 1, H - 1), large.palette[1 + (sx + W - 1 + sy + H - 1) % 200]);
  FreeImage(large);

  BmpImage empty;
  DrawImageCentered(empty);  // an image that failed to load draws a black screen
  EXPECT_EQ(PixelAt(BackBuffer, W / 2, H / 2), 0u);
}

}  // namespace
