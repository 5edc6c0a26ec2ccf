#pragma once
// What the rules call outside themselves: statistics, remote senders, the game flow (deferred
// menu commands, turns, clock), the status panel, sound and the scene. The table here does
// nothing and gives neutral answers, so the rules run alone; the game fills it with the real
// services at start-up, and the tests install fakes so that a shot can be judged without a game.
#include <cstdint>

#include "core/cue_strike.h"  // PlannedStroke

// The remote messages the rules send; the numbers are the remote message types on the wire.
enum RulesRemoteMessage : int {
  RULES_SEND_DISCONNECT = 0,
  RULES_SEND_QUIT_MATCH = 13,
  RULES_SEND_GAMESELECT = 14,
  RULES_SEND_STRAIGHTGOAL = 16,
  RULES_SEND_MATCHGOAL = 17,
  RULES_SEND_DRAWN_GAME = 22,
  RULES_SEND_RESIGNED_GAME = 23,
  RULES_SEND_PUSHOUT = 32,
  RULES_SEND_SAFETY = 33,
  RULES_SEND_GAMERULES = 44,
  RULES_SEND_BALL_ON = 45,
  RULES_SEND_FREE_BALL = 46,
  RULES_SEND_TABLETYPE = 47,
};

// The remote connection states the rules read and set.
enum RulesRemoteState : int { RULES_REMOTE_NONE = 0, RULES_REMOTE_CONNECTED = 1, RULES_REMOTE_DEMO = 6 };

// What a step of the computer's shot search answers.
enum RulesPlanResult : int {
  RULES_PLAN_SEARCHING = 0,
  RULES_PLAN_STROKE_READY = 1,
  RULES_PLAN_NO_SHOT = 2,
  RULES_PLAN_PASS_TURN = 3,
  RULES_PLAN_RESIGN = 4,
};

struct RulesServices {
  // statistics of the seats (seat 0 or 1) and ratings
  void (*countShot)(int seat, int gameType);
  void (*countTurn)(int seat, int gameType);
  void (*countFoul)(int seat, int gameType);
  void (*countBallsMade)(int seat, int gameType, int n);
  void (*countPoints)(int seat, int gameType, int n);
  void (*countShotAtGameBall)(int seat, int gameType);
  void (*countGameBallMade)(int seat, int gameType);
  void (*updateRatings)(int gameType, int winner);  // winner 1 seat 0, 2 seat 1
  void (*backupSeatStatistics)();
  void (*restoreSeatStatistics)();
  void (*statisticsOn)();                            // racking counts statistics again
  int (*seatRating)(int seat, int gameType);         // -1 for an empty seat
  int (*handicapGames)(int ratingA, int ratingB, int gameType, int n);
  int (*inTournament)();
  int (*tournamentHandicaps)();
  void (*advanceTournament)(int winner);
  void (*clearReplayCounted)();
  int (*replayShown)();

  // remote play (each sender does nothing outside a connected remote game)
  void (*sendType)(int type);
  void (*sendTypeTwice)(int type);
  void (*sendData)(int type, const void* data, int size);
  void (*sendGameStats)();
  void (*sendPlayerTurn)();
  void (*sendMiscall)();
  void (*sendTableInfo)();
  void (*sendShotClock)();
  void (*remoteDisconnect)(int show);
  int (*isHost)();
  int (*remoteState)();                     // a RulesRemoteState, or another while connecting
  void (*setRemoteState)(int state);

  // game flow
  void (*deferMenuCommand)(int id);
  void (*issueMenuCommand)(int id);
  void (*postChangeTurn)();                 // the turn passes once the game thread is free
  void (*postAbortDemo)();                  // the running demo stops once the game thread is free
  uint32_t (*clockNow)();
  void (*beginTurn)();
  void (*resetCueStick)();
  void (*markSceneDirty)();
  void (*drawFrameNow)();
  void (*clearComputerView)();
  void (*resetViewDistance)();
  void (*writeAutosave)();  // only once gameplay has started
  void (*setPathPreview)(int on);
  void (*markNewGame)();
  void (*selectTableMarkings)(int gameType);
  int (*playStateWord)();
  int (*selectedBall)();

  // status panel
  void (*statusInvalidate)();
  void (*statusShowScores)();
  void (*statusShowShotClock)();
  void (*statusTurnHook)();

  // the rack sound at volume (hundredths of a decibel) after delayMs
  void (*queueRackSound)(int volume, int delayMs);

  // computer opponent, demo and kibitz
  int (*planComputerShot)(int step);        // a RulesPlanResult
  PlannedStroke (*plannedStroke)();         // the stroke of the last search
  int (*searchRunning)();
  void (*endSearch)();                      // no search runs any more; the scene is redrawn
  int (*opponentCount)();
  int (*opponentRating)(int index, int gameType);  // 0-based roster index; found or added
  void (*seatComputerPlayers)(int first, int second);  // 0-based roster indices
  void (*saveGameSnapshot)();
  void (*leaveTournament)();
  void (*loadTableKind)(int kind);          // scene, stored table properties and settings
  void (*showDemoTable)();                  // markings shown, camera points updated, redraw
  int (*shotInProgress)();
  void (*finishShotNow)();                  // sounds flushed, the shot shown to its end at once
  void (*setPlayStateWord)(int word);
  void (*showGameState)();
  void (*showCueAngle)();
  void (*applyKibitzCamera)();              // camera rotation (0, 0.392699081, 0) applied
  int (*slideCueBallToSpot)(int start);     // 1 once the cue ball has arrived
  void (*setHitForce)(double force);
  void (*startKibitzFlight)();              // overhead flight started, kibitz shot marked

  // renderer ball colours: kind 0 pool, 1 UK 8-ball, 2 snooker or carom; rgb triples
  void (*setBallColours)(int kind, const float* rgb, int count);

  // statistics of the game types with counters of their own
  void (*countCribbagesMade)(int seat, int gameType, int n);
  void (*countCribbageChances)(int seat, int gameType, int n);
  void (*countStrike)(int seat);
  void (*countSpare)(int seat);
  void (*recordBowlliardsGame)(int seat, int gameType);
  void (*countSecondBallTurn)(int seat);
  void (*addSecondBallPoints)(int seat, int n);

  // renderer colours of the carom balls: the cue ball, then the light model of the others
  void (*setCueBallColour)(float r, float g, float b);
  void (*setBallLightModel)(int kind, const float* rgb, int count);
  // an acknowledge dialog on the window thread
  void (*showAckDialog)(int dialogId);

  // call-shot dialogs shown for the computer or the remote side (game thread)
  int (*appActive)();
  void (*enterDialogMenuMode)();            // menu mode, input released, GDI display
  void (*postOpponentDialog)(int kind);     // the window thread opens the dialog of `kind`
};

// Filled once at start-up, before the game thread starts; read-only after (tests install fakes).
extern RulesServices rulesServices;
