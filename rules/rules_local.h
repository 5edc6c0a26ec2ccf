#pragma once
// What only the rules use among themselves (and their tests): the rule function of each game
// type, the shot summary, the racking and spotting steps, the match-control and shot-clock
// internals. Other folders include "rules/rules.h" instead.
#include <cstdint>

#include "rules/rules.h"
#include "rules/rules_services.h"

// ---- artistic_setup.h ----
extern double artisticX[ARTISTIC_BALLS];
extern double artisticZ[ARTISTIC_BALLS];

// A grid coordinate such as "B3", "B37" or "J123" to table x and z (ball radii); 0 when the
// text is not a coordinate.
int ParseTableCoordinate(const char* text, double* x, double* z);
// Moves one of the cue balls onto the line through the other at a gap of `millimetres`.
void ApplyLineSeparation(int mode, int millimetres);
// Pushes overlapping balls apart; 0 when some pair still overlaps.
int SeparateArtisticBalls();

// ---- call_shot.h ----
void ConfirmCallShotDialog();
int CallShotOkEnabled();

// ---- game_rules.h: the rule function of each game type, run by EvaluateShot ----
void EvaluateStraightPool();
void EvaluateEightBall();
void EvaluateNineBall();
void EvaluateRotation();
void EvaluateTenBall();
void EvaluateSixBall();
void EvaluateThreeBall();
void EvaluateOnePocket();
void EvaluateBankPool();
void EvaluateFifteenBall();
void EvaluateBasicPocketBilliards();
void EvaluateCowboy();
void EvaluateHonolulu();
void EvaluateBowlliards();
void EvaluateCribbage();
void EvaluateSnooker();
void EvaluateThreeCushion();
void EvaluateOneCushion();
void EvaluateSharkSkins();

// 8-ball
extern uint8_t eightBallFoulF;  // the shot just evaluated is a foul
int IsShooterOnEightBall();
int HoldGroupBallsOffTable();

// Snooker: sight classes per ball slot: 0 off the table, 1 obstacle, 2 ball on.
extern uint8_t sightClass[];
void ClassifySightBalls();
// 1 when the obstacle ball crosses either grazing path from (px, pz) to the ball on.
int BlocksSight(int obstacle, double px, double pz, int ballOn);
void SetFreeBall(int ball);

// Cowboy: balls 1, 3 and 5 back on their spots when free; 1 when ball 1 could be put back.
int RespotCowboyBalls();
int OnlyBallOneTouched();

// Cribbage: adds the pocketed balls 1..14 to the open-pair set; then removes and counts the completed
// pairs (a pocketed 15 counts only as the last ball, else *spotFifteen is set).
void CollectPocketedPairs(uint16_t* open);
int CountCribbages(uint16_t* open, int* spotFifteen);

// Bowlliards.
extern uint8_t frameOverF;  // the last inning scored ended the player's frame

// Enters one inning for the current player; 1 when the frame is over or a re-rack is due.
int ScoreBowlliardsRoll(int ballsMade);
// Both players past the tenth frame: 1 when the game is decided, 0 for an extra frame or not yet.
int DecideBowlliardsGame();
// The miscall declared after a bowlliards shot.
void ApplyBowlliardsMiscall();

// Carom games.
void SetCaromBallColours(int player);
void CaromChangeTurn();

// ---- match_control.h ----
extern uint8_t kibitzRunningF;

// 1 when player 1 breaks.
int CoinToss();
void ApplyHandicap();
int PickKibitzOpponent();
// In a tournament, the player who has reached the games per match (player 0 first) advances.
void AdvanceTournamentIfMatchWon();

// ---- match_state.h ----
// String-table id of the large outcome word (0 for OUTCOME_NONE and for the illegal shot, which
// shows the reason alone); `matchOver` picks "MATCH OVER" for a game over that ends the match.
int ShotOutcomeStringId(int outcome, int matchOver);
// String-table id of a reason: for a game over the draw, wins, loses and resigns words; for codes
// 7..37 the foul text; 0 when the code has none.
int OutcomeReasonStringId(int outcome, int reason);

// ---- racks.h ----
extern uint8_t rackedOnceF;          // a rack has been made since the game initialised
extern uint8_t keepFootSpotClearF;   // the jitter keeps balls off the foot spot
extern double kitchenCuePosition[3];
void ShuffleRackSlots(int rackType);
void JitterRack();
// Straight pool: 14 balls around the one left (ball), or all 15.
void RerackAroundBall(int ball);
void RerackAllBalls();
void SpotSnookerColour(int ball);
void SpotCaromBall(int ball);
void SpotAllPocketedBalls();
void SpotOffTableBalls();
int AnyBallOffTable();
int SpotHeldBalls();
int SpotCreditedBall(int player);
int PayOwedBalls(int player);
void SpotBallNearestHeadString();

// Clearance of ball `ball` from point (x, z): 0 when 2 radii or more apart, else the separation
// along z at which they would just touch, plus 1/65536.
double BallClearance(int ball, double x, double z);

// ---- rules_services.h ----
// The table of no-ops and neutral answers that rulesServices starts as (the tests build their
// fakes on it).
extern const RulesServices defaultRulesServices;

// ---- shot_clock.h ----
extern uint32_t shotClockStartTime;   // ClockNow when the shot's clock started
extern uint32_t shotClockPauseTime;
extern int16_t shotClockExtensionTime;
int IsShotClockExpired();

// ---- shot_eval.h: the shot summary (derived after each shot; not part of MatchState) ----
struct TableBall;

extern uint8_t shotStartFlags;       // shotFlags as they were when the shot started
extern int32_t onTableMask;          // reverse mask of balls not off the table
extern int pocketedCount;            // balls (cue ball included) pocketed by the last shot
extern int lowestBall;               // lowest object ball on the table at the shot's start, 0 none
extern int32_t objectBallsMask;      // reverse mask of the object balls on the table then
extern int cushionBallCount;         // balls, cue ball included, that touched a cushion
extern int objectCushionBallCount;   // the same without the cue ball
extern TableBall shotEndBalls[];     // 23 records: the table as it came to rest
extern uint8_t prevBallOn;           // ballOn of the shot just evaluated
extern double shotStartCuePosition[3];

// Reverse-mask bit of ball `ball` with the current ballCount.
int32_t BallBit(int ball);
void BuildBallMasks();

// fromMenu 1: declared by the player (a remote peer is told); 0: applied by the 8-ball rules.
void ApplyMiscall(int fromMenu = 1);

// Helpers shared by the rule functions.
int IsCalledShotMade();
void CountCushionBalls();
int IsKitchenShotLegal();
