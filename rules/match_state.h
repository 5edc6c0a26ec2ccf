#pragma once
// The match state: where a match stands after every shot, the game settings every subsystem
// reads, and the codes that describe the last shot's result.
#include <cstdint>

#include "core/game_type.h"  // GameType, IsCaromGame
#include "core/physics_presets.h"

struct TableBall;  // core: one record of the ball table

// ---- game settings --------------------------------------------------------------------------

enum PlayMode {
  PLAY_TRICK_SHOTS = 0,  // trick and setup shots: no rules run
  PLAY_TWO_PLAYERS = 1,
  PLAY_COMPUTER = 2,     // player 1 is the computer opponent
  PLAY_REMOTE = 3,       // player 1 is the remote side
  PLAY_PRACTICE = 4,     // practice alone
  PLAY_SHARK_SKINS = 5
};

enum EightBallRules { RULES_BCA = 0, RULES_BAR = 1, RULES_PUB = 2, RULES_APA = 3 };

                                // (kept with the ball table in core)

// Slots of MatchState::scoreboard: a pair per side (side 0, then side 1) of points, games won and
// consecutive fouls, then the points goal (the inning's ball count in bowlliards) and the games
// per match.
enum ScoreboardSlot : int {
  SCORE_POINTS = 0,
  SCORE_GAMES_WON = 2,
  SCORE_FOULS = 4,
  SCORE_POINTS_GOAL = 6,
  SCORE_GAMES_PER_MATCH = 7,
  SCOREBOARD_SLOTS = 8
};

// ---- shot result codes ----------------------------------------------------------------------

enum ShotOutcome {
  OUTCOME_NONE = 0,
  OUTCOME_GAME_OVER = 1,
  OUTCOME_SCRATCH = 2,
  OUTCOME_FOUL = 3,
  OUTCOME_MISCALL = 4,
  OUTCOME_TURN_PASSED = 5,
  OUTCOME_MATCH_QUIT = 6,
  OUTCOME_PUSH_OUT = 7,
  OUTCOME_PUSH_OUT_PASSED = 8,
  OUTCOME_ILLEGAL_SHOT = 9
};

// With OUTCOME_GAME_OVER: 0 a draw, then player + 1 wins, player + 3 loses, player + 5 resigns.
// Codes 7 and up are the foul and illegal-shot reasons.
enum OutcomeReason {
  REASON_NONE = 0,
  REASON_DRAW = 0,
  REASON_WINS = 1,
  REASON_LOSES = 3,
  REASON_RESIGNS = 5,
  REASON_LOW_BALL_NOT_HIT_FIRST = 7,
  REASON_RAIL_NOT_HIT = 8,
  REASON_CUE_2_BALLS_NO_RAILS = 9,
  REASON_OWN_BALL_NOT_HIT_FIRST = 10,
  REASON_EIGHT_NOT_HIT_FIRST = 11,
  REASON_BALL_NOT_HIT = 12,
  REASON_SCRATCH = 13,
  REASON_BALL_OFF_TABLE = 14,
  REASON_4_BALLS_NO_RAILS = 15,
  REASON_CUE_NOT_OUT_OF_KITCHEN = 16,
  REASON_NOT_BANKED_CLEANLY = 17,
  REASON_NOT_A_BANK_SHOT = 18,
  REASON_RAIL_HIT_FIRST = 19,
  REASON_HEAD_OR_2ND_NOT_HIT = 20,
  REASON_2_BALLS_NO_RAILS = 21,
  REASON_EIGHT_HIT_FIRST = 22,
  REASON_NOT_VALID_HONOLULU = 23,
  REASON_BALL_ON_NOT_HIT_FIRST = 24,
  REASON_POTTED_NOT_BALL_ON = 25,
  REASON_SNOOKERED_BY_FREE_BALL = 26,
  REASON_FREE_BALL_NOT_HIT_FIRST = 27,
  REASON_1_BALL_NO_RAIL = 28,
  REASON_COMPANION_NOT_POCKETED = 29,
  REASON_3_BALL_NOT_HIT_FIRST = 30,
  REASON_NOT_A_CAROM = 31,
  REASON_MISCALL_ON_CUE_BALL = 32,
  REASON_POINT_90_NOT_EXACT = 33,
  REASON_CUE_HIT_OTHER_THAN_1 = 34,
  REASON_RED_NOT_HIT_FIRST = 35,
  REASON_SHOT_CLOCK_EXPIRED = 36,
  REASON_OPPONENTS_BALL_POTTED = 37,
  REASON_LAST = 37
};

// ShotFlags. The low three bits mean the same in every game type; the upper bits belong to it.
enum ShotFlags {
  SHOT_BREAK = 0x01,
  SHOT_BALL_IN_HAND = 0x02,
  SHOT_BEHIND_HEAD_STRING = 0x04,  // placement behind the head string (snooker, UK: the D)
  SHOT_KITCHEN_IN_HAND = 0x06,
  // straight pool and 8-ball
  SHOT_SAFETY_CALLED = 0x08,
  SHOT_EIGHT_ON_BREAK = 0x10,      // BCA
  SHOT_BALL_OFF_ON_BREAK = 0x20,   // BCA
  SHOT_ILLEGAL_BREAK = 0x40,       // also 9-, 10-, 6-, 3-ball, rotation, bank pool, cribbage...
  SHOT_FREE_SHOT = 0x80,           // UK 8-ball: the incoming player has a free shot
  // 9-ball, 10-ball, 6-ball, 3-ball
  SHOT_PUSH_OUT_ALLOWED = 0x08,
  SHOT_PUSH_OUT_DECLARED = 0x10,
  SHOT_PUSH_OUT_PLAYED = 0x20,
  // bank pool, basic pocket billiards: this break follows an illegal break
  SHOT_AFTER_ILLEGAL_BREAK = 0x80,
  // snooker
  SHOT_DESIGNATE_COLOUR = 0x08,
  SHOT_COLOURS_STAGE = 0x10,
  SHOT_FREE_BALL = 0x20,
  SHOT_ANGLED_BALL = 0x40,
  // shark skins
  SHOT_STAGE_RACKED = 0x10,
  SHOT_STAGE_3_BALL = 0x20,
  SHOT_STAGE_6_BALL = 0x40,
  SHOT_STAGE_9_BALL = 0x80,
  // bowlliards
  SHOT_FRAME_OPENING = 0x08,
  SHOT_EXTRA_FRAMES = 0x10
};

// ---- the record -----------------------------------------------------------------------------

struct BowlliardsFrame {
  int16_t score;      // points of the frame including its bonus
  uint8_t rolls[3];   // balls made per inning, 255 not played
  uint8_t marks;      // 1 strike first inning, 2 spare, 4 strike second, 8 strike third
  int8_t bonusOwed;   // innings still to add as bonus; -1 before the frame is played
  uint8_t spare;
};

enum { BOWLLIARDS_FRAMES = 13 };

struct AimViewRecord {
  double target[3];
  double negRight[3];
  double negUp[3];
  double negForward[3];
  double centreX;      // view-centre fractions
  double centreY;
  double distance[2];  // per player
};

struct LineUpViewRecord {
  double negRight[3];
  double negUp[3];
  double negForward[3];
  double centreX;
  double centreY;
  double distance[2];
};

// A plain record, copied whole for undo, replay, saved games and remote sync: no pointers.
// Several fields mean different things per game type; use the accessors named for the meaning.
struct MatchState {
  double cueSide[3];
  double cueUp[3];
  double cueBack[3];
  double aimDirection[3];
  double tipOffsetX;
  double tipOffsetY;
  double cueDistance;
  double cueElevation;
  double wantedElevation;
  double tipDepth;
  double strokeSpeed;
  uint8_t currentPlayer;
  uint8_t breakingPlayer;
  int16_t scoreboard[SCOREBOARD_SLOTS];
  uint8_t shotOutcome;
  uint8_t outcomeReason;
  uint8_t shotFlags;
  uint8_t lowGroupOwner;   // 8-ball: 0 open, else owner of balls 1..7 as player + 1
  int32_t pocketedMask;    // reverse mask: ball i at bit ballCount - 1 - i
  int16_t rackSpotFlags;   // straight pool: ball kept in place on the 14-ball re-rack, x 64
  double rerackCueBallPosition[3];
  double rerackBallPosition[3];
  AimViewRecord aimView;
  LineUpViewRecord lineUpView;
  int16_t resumeState;
  uint8_t mouseModifier;   // 0 none, 1 fine tune, 2 amplify
  uint8_t ballsOwed[2];
  uint8_t ballOn;
  uint8_t freeBall;
  uint16_t ruleBallMask;   // direct mask: ball i at bit i
  uint16_t creditedBalls[2];
  uint8_t onePocketPockets[2];
  BowlliardsFrame bowlliardsFrames[2][BOWLLIARDS_FRAMES];
  uint8_t extensionsLeft[2];

  // scoreboard
  int16_t& score(int player) { return scoreboard[player & 1]; }
  int16_t& gamesWon(int player) { return scoreboard[SCORE_GAMES_WON + (player & 1)]; }
  int16_t& consecutiveFouls(int player) { return scoreboard[SCORE_FOULS + (player & 1)]; }
  int16_t& pointsGoal() { return scoreboard[SCORE_POINTS_GOAL]; }
  int16_t& inningBallCount() { return scoreboard[SCORE_POINTS_GOAL]; }  // bowlliards
  int16_t& gamesPerMatch() { return scoreboard[SCORE_GAMES_PER_MATCH]; }
  // called shot, snooker choices, carom cue ball
  uint8_t& calledShotBall() { return ballOn; }
  uint8_t& calledShotPocket() { return freeBall; }
  uint8_t& snookerBallOn() { return ballOn; }
  uint8_t& snookerFreeBall() { return freeBall; }
  uint8_t& yellowCueBallPlayer() { return freeBall; }  // carom games
  // per-player sets and counters
  uint16_t& creditedBallSet(int player) { return creditedBalls[player & 1]; }
  uint16_t& runPoints(int player) { return creditedBalls[player & 1]; }
  uint8_t& owedBalls(int player) { return ballsOwed[player & 1]; }
  uint8_t& bowlliardsFrameIndex(int player) { return ballsOwed[player & 1]; }
  uint16_t& heldBalls() { return ruleBallMask; }
  uint16_t& cribbageOpenPairs() { return ruleBallMask; }
};

// Written by the game thread; the window thread only while it is parked.
extern MatchState matchState;

// Start of a shot: copies matchState and the ball table aside and backs up the seat statistics.
void BackupMatchState();
// Undo: copies both back; the carom games recolour the current player's cue ball.
void RestoreMatchState();

// ---- ranges ---------------------------------------------------------------------------------
// What a saved game can hold, and so what every match state and its settings keep to: the game
// file's reader refuses a state outside them, and a remote message that would leave the state
// outside them is refused before anything of it is applied.

constexpr int MATCH_GAMES_MAX = 99;   // games won and games per match
constexpr int MATCH_BALL_CODES = 22;  // a ball code names slot 0..21 of a saved game, or none
constexpr uint8_t MATCH_NO_BALL = 255;

// Null when `m` keeps to the ranges under `type` (a GameType), else a short reason.
const char* MatchStateRangeError(const MatchState& m, int type);

// The settings a saved game stores beside the match state.
struct MatchSettings {
  int gameType;
  int eightBallRules;
  int tableKind;
  TableProps props;
  int shotClockLimit;    // seconds, 0 none
  int extensionSeconds;  // seconds one shot-clock extension adds
};
// The settings in force now.
MatchSettings CurrentMatchSettings();
// Null when `s` keeps to the ranges, else a short reason.
const char* MatchSettingsRangeError(const MatchSettings& s);
