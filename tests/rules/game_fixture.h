#pragma once
// Staging helpers for the scoring games: the fakes of their own statistics counters and a shot
// whose tally can be adjusted before it is judged.
#include <functional>

#include "core/core.h"
#include "rules/rules.h"
#include "rules/rules_services.h"
#include "rules_fake.h"
#include "core/core_state.h"

struct GameLog {
  int cribbages[2];
  int cribbageChances[2];
  int strikes[2];
  int spares[2];
  int bowlliardsGames[2];
  int secondBallTurns[2];
  int secondBallPoints[2];
  int ackDialog;
  float cueColour[3];
  float lightModel[6];
  int lightModelCount;
  int appActive;
  int menuModeEntered;
  int opponentDialogKind;  // -1 none posted
};

inline GameLog gameLog;

// ResetRulesWorld plus the fakes of the game-specific services.
inline void StageGame(int type, int mode = PLAY_TWO_PLAYERS) {
  ResetRulesWorld(type, mode);
  gameLog = GameLog{};
  rulesServices.countCribbagesMade = [](int s, int, int n) { gameLog.cribbages[s & 1] += n; };
  rulesServices.countCribbageChances = [](int s, int, int n) { gameLog.cribbageChances[s & 1] += n; };
  rulesServices.countStrike = [](int s) { gameLog.strikes[s & 1] += 1; };
  rulesServices.countSpare = [](int s) { gameLog.spares[s & 1] += 1; };
  rulesServices.recordBowlliardsGame = [](int s, int) { gameLog.bowlliardsGames[s & 1] += 1; };
  rulesServices.countSecondBallTurn = [](int s) { gameLog.secondBallTurns[s & 1] += 1; };
  rulesServices.addSecondBallPoints = [](int s, int n) { gameLog.secondBallPoints[s & 1] += n; };
  rulesServices.showAckDialog = [](int id) { gameLog.ackDialog = id; };
  gameLog.appActive = 1;
  gameLog.opponentDialogKind = -1;
  rulesServices.appActive = [] { return gameLog.appActive; };
  rulesServices.enterDialogMenuMode = [] { gameLog.menuModeEntered += 1; };
  rulesServices.postOpponentDialog = [](int kind) { gameLog.opponentDialogKind = kind; };
  rulesServices.setCueBallColour = [](float r, float g, float b) {
    gameLog.cueColour[0] = r;
    gameLog.cueColour[1] = g;
    gameLog.cueColour[2] = b;
  };
  rulesServices.setBallLightModel = [](int, const float* rgb, int count) {
    gameLog.lightModelCount = count;
    for (int i = 0; i < count * 3 && i < 6; ++i) gameLog.lightModel[i] = rgb[i];
  };
}

// Like PlayShot, with `tweak` run on the tally and table just before the shot is judged.
inline void PlayShotWith(const FakeShot& shot, const std::function<void()>& tweak) {
  BackupMatchState();
  ResetShotTally();
  simState.shotTally.firstBallHit = static_cast<uint8_t>(shot.firstBallHit);
  simState.shotTally.firstHitPosition[1] = shot.firstHitZ;
  for (int b : shot.pocketed) {
    simState.balls[b].phase = PHASE_OFF_TABLE;
    simState.shotTally.pocketOfBall[b] = 0;
    simState.shotTally.railAfterContact[b] = 1;
  }
  for (int b : shot.offTable) {
    simState.balls[b].phase = PHASE_OFF_TABLE;
    simState.shotTally.offTableBalls[b] = 1;
  }
  for (int b : shot.cushions) simState.shotTally.railAfterContact[b] = 1;
  simState.shotTally.railBeforeContactF = shot.railFirst ? 1 : 0;
  simState.shotTally.headStringBallF = shot.headStringBall ? 1 : 0;
  simState.cueBallScratchedF = shot.scratch ? 1 : 0;
  if (tweak) tweak();
  EvaluateShot();
}

inline bool BallOn(int b) { return simState.balls[b].phase != PHASE_OFF_TABLE; }

// Balls first..last in a row across the table at z, the cue ball in the kitchen.
inline void RowOfBalls(int first, int last, double z = 10.0) {
  PlaceBalls({{0, 0.0, -30.0}});
  for (int b = first; b <= last; ++b) {
    simState.balls[b].pos[0] = -18.0 + 2.4 * (b - first);
    simState.balls[b].pos[2] = z;
    simState.balls[b].phase = PHASE_REST;
  }
}
