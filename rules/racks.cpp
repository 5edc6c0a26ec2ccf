// Starting layouts of every game type and racking: colour codes, shuffle and jitter.
#include "rules/racks.h"

#include "core/core.h"
#include "rules/match_state.h"
#include "rules/shot_eval.h"
#include "rules/rules_services.h"
#include "rules/rules_local.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

// Turns table dimensions into ball positions for every game type, then sets up a rack from them.
// BuildRackLayouts fills rulesState.rackLayouts and has to run before RackBalls, which copies one
// layout into simState.balls, resets the match flags, swaps balls within the rack, nudges them
// slightly and finally notifies the services. Distances are measured in ball radii, so two balls
// touch at 2.0. The foot end has positive z, and the layout's second coordinate becomes pos[2],
// because pos[1] is the height.
uint8_t rackedOnceF = 0;
uint8_t keepFootSpotClearF = 0;
double kitchenCuePosition[3] = {0, 0, 0};

namespace {

// Neighbours in adjacent rows are 1 apart in x, so their squared distance is 1 + 1.734375 *
// 1.734375 = 4.008, just above the 4.0 at which balls touch.
constexpr double ROW_SPACING = 1.734375;  // a little over sqrt(3): rows never touch
// Applied to a random value from -512 to 511, this gives a shift of at most 1/128 of a ball radius
// on each axis.
constexpr double JITTER_SCALE = 1.0 / 65536.0;
constexpr int RACK_SOUND_VOLUME = -500;
constexpr int RACK_SOUND_DELAY_MS = 500;

// Colour codes of the ball drawing.
constexpr uint8_t C_WHITE = 224, C_YELLOW = 192, C_BLUE = 112, C_RED = 160, C_PURPLE = 176,
                  C_ORANGE = 144, C_GREEN = 128, C_MAROON = 208, C_BLACK = 96;

struct BallCode {
  uint8_t colour;
  uint8_t pattern;
};

BallCode poolCodes[BALL_SLOTS];
BallCode ukCodes[BALL_SLOTS];
BallCode snookerCodes[BALL_SLOTS];
BallCode caromCodes[BALL_SLOTS];

void BuildCodeTables() {
  const uint8_t low[7] = {C_YELLOW, C_BLUE, C_RED, C_PURPLE, C_ORANGE, C_GREEN, C_MAROON};
  for (int i = 0; i < BALL_SLOTS; ++i) {
    // Every slot starts as plain white, which covers the cue ball in slot 0 and any slot the game
    // does not use.
    poolCodes[i] = ukCodes[i] = snookerCodes[i] = caromCodes[i] = BallCode{C_WHITE, 0};
  }
  for (int i = 1; i <= 7; ++i) {
    poolCodes[i] = {low[i - 1], 0};
    // Balls 9 to 15 repeat the colours of 1 to 7 with pattern 1: i = 3 makes both ball 3 and ball
    // 11 red.
    poolCodes[i + 8] = {low[i - 1], 1};
    ukCodes[i] = {C_YELLOW, 0};
    ukCodes[i + 8] = {C_RED, 0};
  }
  poolCodes[8] = ukCodes[8] = {C_BLACK, 0};
  const uint8_t colours[6] = {C_YELLOW, C_GREEN, C_MAROON, C_BLUE, C_PURPLE, C_BLACK};
  for (int i = 1; i <= 6; ++i) snookerCodes[i] = {colours[i - 1], 0};
  for (int i = 7; i <= 21; ++i) snookerCodes[i] = {C_RED, 0};
  caromCodes[1] = {C_YELLOW, 0};
  caromCodes[2] = {C_RED, 0};
}

void ClearLayout(RackLayout& layout) {
  for (auto& p : layout.pos) {
    p[0] = RACK_OFF_TABLE;
    p[1] = RACK_OFF_TABLE;
  }
}

// rows: the balls of each row from -x to +x, 0 ends a row, -1 ends the list.
void SetTriangle(RackLayout& layout, const int* rows, double footZ) {
  int k = 0, n = 0;
  for (const int* p = rows; *p >= 0; ++p) {
    if (*p == 0) {
      ++k;
      n = 0;
      continue;
    }
    // Row k starts k to the left and steps by 2, which centres it on x = 0. For k = 2 the balls
    // lie at -2, 0 and 2. Since 0 is the row separator, the cue ball cannot be listed and is
    // placed separately.
    layout.pos[*p][0] = -k + 2.0 * n;
    layout.pos[*p][1] = footZ + ROW_SPACING * k;
    ++n;
  }
}

void SetCueStart(RackLayout& layout, double L) {
  layout.pos[0][0] = 0.0;
  layout.pos[0][1] = -0.75 * L;
}

// In remote play seat 1 belongs to the peer; seat 0 is the local player.
int PlayerIsRemote(int player) { return rulesState.playMode == PLAY_REMOTE && player == 1; }

bool IsUkEightBall() { return simState.gameType == GAME_EIGHT_BALL && rulesState.eightBallRules == RULES_PUB; }

// Shuffle list of a rack type, and its length.
int ShuffleList(int type, const int** list) {
  static const int all[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // A list leaves out the balls that must keep their place. Here those are 1 and 5 in the back
  // corners; nine-ball omits 1 and 9, and rotation omits 1, 2, 3 and 15. The returned length must
  // match the array.
  static const int straight[] = {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  static const int nine[] = {2, 3, 4, 5, 6, 7, 8};
  static const int rotation[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  static const int ten[] = {2, 3, 4, 5, 6, 7, 8, 9};
  static const int six[] = {2, 3, 4, 5};
  static const int three[] = {2, 3};
  switch (type) {
    case GAME_PRACTICE:
    case GAME_ONE_POCKET:
    case GAME_BANK_POOL:
    case GAME_BASIC_POCKET:
    case GAME_HONOLULU:
      *list = all;
      return 15;
    case GAME_STRAIGHT_POOL:
      *list = straight;
      return 13;
    case GAME_NINE_BALL:
      *list = nine;
      return 7;
    case GAME_ROTATION:
    case GAME_CRIBBAGE:
      *list = rotation;
      return 11;
    case GAME_TEN_BALL:
      *list = ten;
      return 8;
    case GAME_SIX_BALL:
      *list = six;
      return 4;
    case GAME_THREE_BALL:
    case GAME_FOUR_BALL_DEMO:
    case GAME_SHARK_SKINS:
      *list = three;
      return 2;
    default:
      *list = nullptr;
      return 0;
  }
}

bool OnTable(int i) { return simState.balls[i].phase != PHASE_OFF_TABLE; }

double DistSq(double ax, double az, double bx, double bz) {
  const double dx = ax - bx, dz = az - bz;
  return dx * dx + dz * dz;
}

struct RackHookInstaller {
  // Registered during static initialisation. The lambda ignores the kind it is passed, because
  // BuildRackLayouts reads the current table from tableState and rebuilds all the layouts.
  RackHookInstaller() { tableState.tableKindHooks.buildRackLayouts = [](int) { BuildRackLayouts(); }; }
};
RackHookInstaller rackHookInstaller;

}  // namespace

void BuildRackLayouts() {
  const double L = tableState.tableGeometry.tableHalfLength;
  const double foot = L / 2;
  // The radius converts inches to ball radii below; the fallback keeps the divisions valid when no
  // radius is set.
  const double r = tableState.tableGeometry.ballRadiusInches > 0 ? tableState.tableGeometry.ballRadiusInches : 1.125;
  // geometryTableKind wins when it is in 1 to 4, otherwise tableKind is tried. If that is out of
  // range too, the scale is 1.0 and tableScale is not indexed.
  const int kind = tableState.geometryTableKind >= 1 && tableState.geometryTableKind <= 4 ? tableState.geometryTableKind : tableState.tableKind;
  const double s = kind >= 1 && kind <= 4 && tableState.tableScale[kind] > 0 ? tableState.tableScale[kind] : 1.0;

  static const int straight[] = {11, 0, 2, 3, 0, 4, 15, 6, 0, 7, 8, 9, 10, 0, 1, 12, 13, 14, 5, -1};
  static const int eight[] = {9, 0, 10, 1, 0, 2, 8, 11, 0, 13, 4, 12, 3, 0, 7, 6, 15, 5, 14, -1};
  static const int nine[] = {1, 0, 6, 8, 0, 2, 9, 4, -1};
  static const int rotation[] = {1, 0, 11, 5, 0, 4, 15, 6, 0, 7, 8, 9, 10, 0, 2, 12, 13, 14, 3, -1};
  static const int ten[] = {1, 0, 2, 3, 0, 4, 10, 5, 0, 6, 7, 8, 9, -1};
  static const int six[] = {1, 0, 2, 3, 0, 5, 6, 4, -1};
  static const int three[] = {1, 0, 2, 3, -1};
  static const int fifteen[] = {15, 0, 14, 13, 0, 12, 11, 10, 0, 9, 8, 7, 6, 0, 5, 4, 3, 2, 1, -1};
  static const int bowlliards[] = {1, 0, 2, 3, 0, 5, 4, 6, 0, 7, 8, 9, 10, -1};
  static const int cribbage[] = {1, 0, 11, 4, 0, 5, 15, 6, 0, 7, 8, 9, 10, 0, 2, 12, 13, 14, 3, -1};
  static const int reds[] = {7, 0, 8, 9, 0, 10, 11, 12, 0, 13, 14, 15, 16, 0, 17, 18, 19, 20, 21, -1};

  for (int t = 0; t < RACK_LAYOUT_COUNT; ++t) {
    RackLayout& layout = rulesState.rackLayouts[t];
    // Clearing first means a ball that no row or case places stays off the table, and a type
    // without a case gets an empty layout.
    ClearLayout(layout);
    const int* rows = nullptr;
    switch (t) {
      case GAME_PRACTICE: case GAME_STRAIGHT_POOL: case GAME_ONE_POCKET: case GAME_BANK_POOL:
      case GAME_BASIC_POCKET: case GAME_HONOLULU: case GAME_FOUR_BALL_DEMO:
        rows = straight;
        break;
      case GAME_EIGHT_BALL: case RACK_EIGHT_BALL: rows = eight; break;
      case GAME_ROTATION: rows = rotation; break;
      case GAME_TEN_BALL: rows = ten; break;
      case GAME_SIX_BALL: rows = six; break;
      case GAME_THREE_BALL: case GAME_SHARK_SKINS: rows = three; break;
      case GAME_FIFTEEN_BALL: rows = fifteen; break;
      case GAME_BOWLLIARDS: rows = bowlliards; break;
      case GAME_CRIBBAGE: rows = cribbage; break;
      default: break;
    }
    if (rows) {
      SetTriangle(layout, rows, foot);
      SetCueStart(layout, L);
      continue;
    }
    switch (t) {
      case GAME_NINE_BALL:
        SetTriangle(layout, nine, foot);
        // SetTriangle can only widen from row to row, so the two narrowing rows of the diamond are
        // placed by hand. The 9 is then in the middle, at two row spacings behind the 1.
        layout.pos[7][0] = -1.0;
        layout.pos[7][1] = foot + ROW_SPACING * 3;
        layout.pos[5][0] = 1.0;
        layout.pos[5][1] = foot + ROW_SPACING * 3;
        layout.pos[3][0] = 0.0;
        layout.pos[3][1] = foot + ROW_SPACING * 4;
        SetCueStart(layout, L);
        break;
      case GAME_COWBOY:
        layout.pos[0][0] = L / 4;
        layout.pos[0][1] = -0.75 * L;
        layout.pos[1][0] = 0.0;
        layout.pos[1][1] = -foot;
        layout.pos[3][0] = 0.0;
        layout.pos[3][1] = foot;
        layout.pos[5][0] = 0.0;
        layout.pos[5][1] = 0.0;
        break;
      case GAME_THREE_CUSHION:
      case GAME_ONE_CUSHION:
        // Eight inches to the side of the other cue ball, expressed in ball radii: about 7.11 with
        // a radius of 1.125.
        layout.pos[0][0] = 8.0 / r;
        layout.pos[0][1] = -foot;
        layout.pos[1][0] = 0.0;
        layout.pos[1][1] = -foot;
        layout.pos[2][0] = 0.0;
        layout.pos[2][1] = foot;
        break;
      case GAME_SNOOKER: {
        // The baulk line is 29 scaled inches from the head cushion, hence the distance from -L.
        const double baulk = -(L - 29.0 * s / r);
        // Slots 0 to 6 are the cue ball, yellow, green, brown, blue, pink and black. The pink sits
        // 2.03125 before the foot spot, so it does not touch the first red there.
        const double spots[7][2] = {{0.0, baulk - 5.0},
                                    {11.5 * s / r, baulk},
                                    {-11.5 * s / r, baulk},
                                    {0.0, baulk},
                                    {0.0, 0.0},
                                    {0.0, foot - 2.03125},
                                    {0.0, L - 12.75 * s / r}};
        for (int i = 0; i < 7; ++i) {
          layout.pos[i][0] = spots[i][0];
          layout.pos[i][1] = spots[i][1];
        }
        SetTriangle(layout, reds, foot);
        break;
      }
      default:
        break;
    }
  }
}

// Swaps each listed ball's position with that of a random ball from the same list, so the set of
// occupied places stays the same. An empty list skips the loop and with it the modulo by zero.
void ShuffleRackSlots(int rackType) {
  const int* list = nullptr;
  const int count = ShuffleList(rackType, &list);
  for (int i = 0; i < count; ++i) {
    const int b = list[i];
    const int d = list[RandomWord() % count];
    for (int k = 0; k < 3; ++k) {
      const double t = simState.balls[b].pos[k];
      simState.balls[b].pos[k] = simState.balls[d].pos[k];
      simState.balls[d].pos[k] = t;
    }
  }
}

// Gives each object ball one small random shift and undoes it if it would overlap another ball.
// Balls side by side in a row start at exactly 2.0, so shifts towards a neighbour are mostly
// refused. The cue ball does not move.
void JitterRack() {
  const double foot = tableState.tableGeometry.tableHalfLength / 2;
  // The value above the low six bits names a ball that must stay exactly where it is; 0 means
  // none.
  const int kept = matchState.rackSpotFlags / 64;
  for (int i = 1; i < simState.ballCount && i < BALL_SLOTS; ++i) {
    if (!OnTable(i) || (kept != 0 && i == kept)) continue;
    // The first word moves z and the second moves x. Changing the order or number of calls would
    // give a different rack from the same random sequence.
    const uint16_t first = RandomWord();
    const uint16_t second = RandomWord();
    const double dx = (static_cast<int>(second & 0x3ff) - 512) * JITTER_SCALE;
    const double dz = (static_cast<int>(first & 0x3ff) - 512) * JITTER_SCALE;
    const double oldX = simState.balls[i].pos[0], oldZ = simState.balls[i].pos[2];
    simState.balls[i].pos[0] = oldX + dx;
    simState.balls[i].pos[2] = oldZ + dz;
    // With the flag set, a shift that brings the ball within touching distance of the foot spot is
    // refused as well, which leaves room for a ball there.
    bool tooClose = keepFootSpotClearF && DistSq(simState.balls[i].pos[0], simState.balls[i].pos[2], 0.0, foot) < 4.0;
    for (int j = 0; j < simState.ballCount && j < BALL_SLOTS && !tooClose; ++j) {
      if (j == i || !OnTable(j)) continue;
      tooClose = DistSq(simState.balls[i].pos[0], simState.balls[i].pos[2], simState.balls[j].pos[0], simState.balls[j].pos[2]) < 4.0;
    }
    if (tooClose) {
      simState.balls[i].pos[0] = oldX;
      simState.balls[i].pos[2] = oldZ;
    }
  }
}

// The first call only sets the flag, so the first rack is silent.
void PlayRackSound() {
  // Queued half a second ahead rather than waited for, so the game loop keeps running; the
  // queue itself drops it when effects are off.
  if (rackedOnceF) rulesServices.queueRackSound(RACK_SOUND_VOLUME, RACK_SOUND_DELAY_MS);
  rackedOnceF = 1;
}

void RackBalls(int rackType, int keep) {
  static bool codesBuilt = false;
  if (!codesBuilt) {
    BuildCodeTables();
    codesBuilt = true;
  }
  // Game types come from saved files and remote peers too: an unknown one racks practice.
  if (rackType < 0 || rackType >= GAME_TYPE_COUNT) rackType = simState.gameType;
  if (rackType < 0 || rackType >= GAME_TYPE_COUNT) rackType = GAME_PRACTICE;
  const BallCode* codes = poolCodes;
  if (simState.gameType == GAME_SNOOKER) codes = snookerCodes;
  else if (IsCaromGame(simState.gameType)) codes = caromCodes;
  else if (IsUkEightBall()) codes = ukCodes;
  // An 8-ball game uses its own entry whatever rackType says. Other games follow rackType, which
  // lets shark skins rack 3, 6 and 9 balls under one game type.
  const RackLayout& layout =
      rulesState.rackLayouts[simState.gameType == GAME_EIGHT_BALL ? RACK_EIGHT_BALL : rackType];

  for (int i = 0; i < BALL_SLOTS; ++i) {
    TableBall& b = simState.balls[i];
    // The exact comparison works because 100.0 is stored as a constant and is not the result of a
    // calculation.
    const bool off = layout.pos[i][0] == RACK_OFF_TABLE;
    b.phase = off ? PHASE_OFF_TABLE : PHASE_REST;
    b.pos[0] = layout.pos[i][0];
    b.pos[1] = 0.0;
    b.pos[2] = layout.pos[i][1];
    b.orient[0] = 1.0;
    b.orient[1] = b.orient[2] = b.orient[3] = 0.0;
    b.changed = 1;
    if (i < simState.ballCount) {
      b.colour = codes[i].colour;
      b.pattern = codes[i].pattern;
    }
  }
  PlayRackSound();
  // Must be cleared before JitterRack, which would otherwise hold a ball from an earlier rack in
  // place.
  matchState.rackSpotFlags = 0;
  matchState.lowGroupOwner = 0;
  matchState.strokeSpeed = 0.0;

  uint8_t flags = matchState.shotFlags;
  if (simState.gameType == GAME_SHARK_SKINS) {
    // Only the stage bits survive, so the caller has to set the new stage before racking.
    flags &= SHOT_STAGE_3_BALL | SHOT_STAGE_6_BALL | SHOT_STAGE_9_BALL;
    if (rulesState.playMode != PLAY_TRICK_SHOTS) flags |= SHOT_KITCHEN_IN_HAND;
    // Only the 3-ball stage opens a game. A break flag on the later stages would make
    // EvaluateSharkSkins wipe the strokes.
    if (flags & SHOT_STAGE_3_BALL) flags |= SHOT_BREAK;
  } else {
    const uint8_t old = flags;
    flags = rulesState.playMode != PLAY_TRICK_SHOTS ? (SHOT_BREAK | SHOT_KITCHEN_IN_HAND) : SHOT_BREAK;
    if (keep == 1) flags |= old & SHOT_ILLEGAL_BREAK;
  }
  matchState.shotFlags = flags;

  // The guard stops another rackType's list from moving balls such as the 8 out of their places in
  // the 8-ball layout.
  if (simState.gameType != GAME_EIGHT_BALL) ShuffleRackSlots(rackType);
  keepFootSpotClearF = 0;
  JitterRack();
  // A second pass lets balls use gaps opened by the first. The test is on rackType, so the 9-ball
  // stage of shark skins gets a single pass too.
  if (rackType != GAME_NINE_BALL) JitterRack();

  if (IsUkEightBall()) {
    simState.balls[0].pos[2] = -tableState.tableGeometry.tableHalfLength / 2 - tableState.tableGeometry.tableHalfWidth / 6;
  } else if (IsCaromGame(simState.gameType) && matchState.currentPlayer == matchState.yellowCueBallPlayer()) {
    // Slot 0 is the ball the shooter plays, so when the yellow player is on, the colours of slots
    // 0 and 1 are exchanged instead of the positions.
    const uint8_t c = simState.balls[0].colour;
    simState.balls[0].colour = simState.balls[1].colour;
    simState.balls[1].colour = c;
  }

  rulesServices.markSceneDirty();
  rulesServices.resetViewDistance();
  rulesServices.statusInvalidate();
  rulesServices.statisticsOn();
  rulesServices.writeAutosave();
  // The pocket is asked for only when the player at the table is local; a remote player does not
  // get the menu here.
  if (simState.gameType == GAME_ONE_POCKET && !PlayerIsRemote(matchState.currentPlayer)) {
    rulesServices.issueMenuCommand(CMD_PICK_POCKET);
  }
  rulesState.breakShotF = 1;
}
