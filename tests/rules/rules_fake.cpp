/*
 * Gives the rules a service table whose functions record into the global fakeLog or answer from
 * it, and builds the tables and shots that tests evaluate. ResetRulesWorld comes first, since it
 * clears the log and installs the table; a test may then write answers such as the time into
 * fakeLog and place balls. PlayShot turns a FakeShot into ball phases and tally entries and runs
 * EvaluateShot on them. All state is global, so whatever is not reset carries over into the next
 * shot.
 */
#include "rules_fake.h"

#include "core/core.h"
#include "rules/rules.h"
#include "rules/rules_services.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

FakeLog fakeLog;

namespace {

// Masking the seat keeps the index within the two-element counters whatever number comes in: seat
// 3 counts for seat 1.
void Seat1(int seat, int*counter) { counter[seat & 1] += 1; }

RulesServices MakeFakes() {
  // Starting from the defaults means a service that is not replaced below keeps its default
  // behaviour. The lambdas capture nothing and reach the log as a global, so they can serve as
  // plain function pointers.
  RulesServices s = defaultRulesServices;
  s.countShot = [](int seat, int) { Seat1(seat, fakeLog.countShot); };
  s.countTurn = [](int seat, int) { Seat1(seat, fakeLog.countTurn); };
  s.countFoul = [](int seat, int) { Seat1(seat, fakeLog.countFoul); };
  s.countBallsMade = [](int seat, int, int n) { fakeLog.ballsMade[seat & 1] += n; };
  s.countPoints = [](int seat, int, int n) { fakeLog.points[seat & 1] += n; };
  s.countShotAtGameBall = [](int seat, int) { Seat1(seat, fakeLog.shotAtGameBall); };
  s.countGameBallMade = [](int seat, int) { Seat1(seat, fakeLog.gameBallMade); };
  s.updateRatings = [](int, int winner) {
    fakeLog.ratingsWinner = winner;
    fakeLog.ratingsCalls += 1;
  };
  s.backupSeatStatistics = [] {};
  s.restoreSeatStatistics = [] { fakeLog.restoreStats += 1; };
  s.statisticsOn = [] {};
  s.seatRating = [](int seat, int) { return fakeLog.rating[seat & 1]; };
  s.handicapGames = [](int, int, int, int) { return fakeLog.handicap; };
  s.inTournament = [] { return fakeLog.inTournament; };
  s.tournamentHandicaps = [] { return fakeLog.inTournament; };
  s.advanceTournament = [](int w) { fakeLog.advanced[w & 1] += 1; };
  s.clearReplayCounted = [] {};
  s.replayShown = [] { return 0; };
  s.sendType = [](int t) { fakeLog.sent.push_back(t); };
  // Logs the type twice, so a test that counts messages sees both sends.
  s.sendTypeTwice = [](int t) {
    fakeLog.sent.push_back(t);
    fakeLog.sent.push_back(t);
  };
  // Only the message type is kept; the payload is dropped, so its contents cannot be checked
  // through the log.
  s.sendData = [](int t, const void*, int) { fakeLog.sent.push_back(t); };
  s.sendGameStats = [] { fakeLog.gameStatsSent += 1; };
  s.sendPlayerTurn = [] { fakeLog.playerTurnSent += 1; };
  s.sendMiscall = [] { fakeLog.miscallSent += 1; };
  s.sendTableInfo = [] {};
  s.sendShotClock = [] {};
  // Clears the same field that remoteState answers from, so later queries see the new state.
  s.remoteDisconnect = [](int) { fakeLog.remoteState = 0; };
  s.isHost = [] { return fakeLog.isHost; };
  s.remoteState = [] { return fakeLog.remoteState; };
  s.setRemoteState = [](int v) { fakeLog.remoteState = v; };
  s.deferMenuCommand = [](int id) { fakeLog.deferred.push_back(id); };
  s.issueMenuCommand = [](int id) { fakeLog.issued.push_back(id); };
  s.postChangeTurn = [] { fakeLog.changeTurnPosted += 1; };
  s.postAbortDemo = [] { fakeLog.abortDemoPosted += 1; };
  s.clockNow = [] { return fakeLog.now; };
  s.beginTurn = [] {};
  s.resetCueStick = [] {};
  s.markSceneDirty = [] {};
  s.drawFrameNow = [] {};
  s.clearComputerView = [] {};
  s.resetViewDistance = [] {};
  s.writeAutosave = [] {};
  s.setPathPreview = [](int) {};
  s.markNewGame = [] {};
  s.selectTableMarkings = [](int) {};
  s.playStateWord = [] { return 2; };
  s.selectedBall = [] { return 0; };
  s.statusInvalidate = [] { fakeLog.statusInvalidated += 1; };
  s.statusShowScores = [] {};
  s.statusShowShotClock = [] { fakeLog.shotClockShown += 1; };
  s.statusTurnHook = [] {};
  s.queueRackSound = [](int volume, int delay) {
    fakeLog.rackSoundVolumes.push_back(volume);
    fakeLog.rackSoundDelays.push_back(delay);
  };
  s.setBallColours = [](int, const float*, int) {};
  // A step outside 0..2 falls back to the first planned result: step 5 reads planResult[0].
  s.planComputerShot = [](int step) { return fakeLog.planResult[step < 0 || step > 2 ? 0 : step]; };
  s.plannedStroke = [] { return fakeLog.stroke; };
  s.searchRunning = [] { return fakeLog.searchRunning; };
  s.endSearch = [] { fakeLog.searchRunning = 0; };
  s.opponentCount = [] { return static_cast<int>(fakeLog.roster.size()); };
  s.opponentRating = [](int index, int) {
    return index >= 0 && index < static_cast<int>(fakeLog.roster.size()) ? fakeLog.roster[index] : -1;
  };
  // Copies ratings from the roster into the seats, where seatRating finds them. With a roster of
  // {40, 70}, seating 1 and 5 gives ratings 70 and -1, the latter marking a seat without a listed
  // opponent.
  s.seatComputerPlayers = [](int first, int second) {
    fakeLog.seatings += 1;
    const int n = static_cast<int>(fakeLog.roster.size());
    fakeLog.rating[0] = first >= 0 && first < n ? fakeLog.roster[first] : -1;
    fakeLog.rating[1] = second >= 0 && second < n ? fakeLog.roster[second] : -1;
  };
  s.saveGameSnapshot = [] {};
  s.leaveTournament = [] { fakeLog.inTournament = 0; };
  // Changes the kind only; the dimensions and rack layouts stay as UseTable left them.
  s.loadTableKind = [](int kind) { tableState.tableKind = kind; };
  s.showDemoTable = [] {};
  s.shotInProgress = [] { return 0; };
  s.finishShotNow = [] {};
  s.setPlayStateWord = [](int) {};
  s.showGameState = [] {};
  s.showCueAngle = [] {};
  s.applyKibitzCamera = [] {};
  // Reports success without moving the cue ball.
  s.slideCueBallToSpot = [](int) { return 1; };
  s.setHitForce = [](double force) { fakeLog.hitForce = force; };
  s.startKibitzFlight = [] {};
  return s;
}

}  // namespace

void ResetRulesWorld(int type, int mode) {
  fakeLog = FakeLog{};
  // Installed before the table is built, so that nothing called from here on reaches the default
  // services replaced above.
  rulesServices = MakeFakes();
  UseTable(TABLE_CHAMP_POOL);
  simState.gameType = static_cast<int16_t>(type);
  rulesState.playMode = static_cast<int16_t>(mode);
  rulesState.eightBallRules = RULES_BCA;
  rulesState.demoModeF = 0;
  // The counts include the cue ball: 15 object balls plus one, or 22 for snooker.
  simState.ballCount = type == GAME_SNOOKER ? 22 : (IsCaromGame(type) ? 3 : 16);
  matchState = MatchState{};
  // 255 stands for no ball, since 0 is the cue ball's own number.
  matchState.ballOn = 255;
  matchState.freeBall = 255;
  matchState.gamesPerMatch() = 5;
  // Copied after the fields above are filled in, so restoring the backup brings back this fresh
  // match and not an older one.
  rulesState.matchStateBackup = matchState;
  rulesState.shotClockLimit = 0;
  rulesState.shotClockExpiredF = 0;
  rulesState.shotClockRunningF = 0;
  simState.cueBallScratchedF = 0;
  rackedOnceF = 1;
  simState.shotTally = ShotTally{};
  PlaceBalls({});
}

void UseTable(int kind) {
  struct Dims {
    double halfWidth, halfLength, radius;
  };
  const Dims dims[5] = {{25, 50, 1.125}, {25, 50, 1.125}, {35, 70, 1.03125}, {19, 38, 1.125}, {28, 56, 1.21}};
  // An unknown kind gets the pool dimensions, although the kind itself is stored as passed.
  const Dims& d = dims[kind >= 1 && kind <= 4 ? kind : 1];
  tableState.tableKind = kind;
  tableState.geometryTableKind = kind;
  tableState.tableScale[1] = 5.0 / 7.0;
  tableState.tableScale[2] = 1.0;
  tableState.tableScale[3] = 19.0 / 35.0;
  tableState.tableGeometry.ballRadiusInches = d.radius;
  // Lengths are held in ball radii: a pool table's half width of 25 inches over a 1.125 inch
  // radius gives about 22.2.
  tableState.tableGeometry.tableHalfWidth = d.halfWidth / d.radius;
  tableState.tableGeometry.tableHalfLength = d.halfLength / d.radius;
  // Has to follow the geometry above, so that the layouts match the new dimensions.
  BuildRackLayouts();
}

void PlaceBalls(std::initializer_list<BallPlace> places) {
  for (int i = 0; i < BALL_SLOTS; ++i) {
    simState.balls[i] = TableBall{};
    // 100 lies beyond the edge of each table, as the longest half length is 70 / 1.03125, about
    // 67.9. An absent ball therefore cannot share a spot with one in play.
    simState.balls[i].pos[0] = 100.0;
    simState.balls[i].pos[2] = 100.0;
    simState.balls[i].orient[0] = 1.0;
    simState.balls[i].phase = PHASE_OFF_TABLE;
  }
  // Listed balls overwrite the cleared slots. If a ball is listed twice, the later place holds.
  for (const BallPlace& p : places) {
    simState.balls[p.ball].pos[0] = p.x;
    simState.balls[p.ball].pos[2] = p.z;
    simState.balls[p.ball].phase = PHASE_REST;
  }
}

// The backup and the tally reset run before any ball moves: the reset captures the state at shot
// start, and would erase tally entries written earlier.
void PlayShot(const FakeShot& shot) {
  BackupMatchState();
  ResetShotTally();
  simState.shotTally.firstBallHit = static_cast<uint8_t>(shot.firstBallHit);
  simState.shotTally.firstHitPosition[1] = shot.firstHitZ;
  for (int b : shot.pocketed) {
    simState.balls[b].phase = PHASE_OFF_TABLE;
    // 0 is a real pocket; a ball that dropped into none keeps 255 from the reset.
    simState.shotTally.pocketOfBall[b] = 0;
    simState.shotTally.railAfterContact[b] = 1;  // a pocket counts as a table contact
  }
  // These balls get no pocket number, which is what separates leaving the table from being
  // pocketed.
  for (int b : shot.offTable) {
    simState.balls[b].phase = PHASE_OFF_TABLE;
    simState.shotTally.offTableBalls[b] = 1;
  }
  for (int b : shot.cushions) simState.shotTally.railAfterContact[b] = 1;
  simState.shotTally.railBeforeContactF = shot.railFirst ? 1 : 0;
  simState.shotTally.headStringBallF = shot.headStringBall ? 1 : 0;
  // Written for every shot, so a scratch does not linger into the next one. The cue ball's own
  // phase is left as it is.
  simState.cueBallScratchedF = shot.scratch ? 1 : 0;
  EvaluateShot();
}
