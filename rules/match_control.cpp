// Match control: a new game and its ball set, the coin toss and handicap, and the match actions
// a player takes outside a shot.
#include "rules/match_control.h"

#include "core/core.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "rules/pocket_game_helpers.h"
#include "rules/racks.h"
#include "rules/rules_services.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"
#include "rules/rules_local.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

// Starts games and carries out what players do between shots: quitting, drawing, resigning,
// passing the turn, declaring a miscall, and moving balls on or off the table. StartNewGame clears
// the match state, loads the ball set and then splits by whether the previous and the new game are
// remote, which decides who sends settings and whether a coin is tossed. The other actions change
// matchState first and then tell the status display, the remote side and the tournament through
// rulesServices. Seats are 0 and 1; in computer and remote play, seat 1 is the opponent.
constexpr int PLAY_WORD_MOVE_BALL = 5;
constexpr double COIN_TOSS_SCALE = 65535.0;
int lastGamePlayMode = -1;  // play mode of the previous game started

// Points and foul runs belong to one game, games won to the match. Drawing and resigning therefore
// pass false, starting anew and quitting pass true.
void ClearScores(bool gamesToo) {
  for (int p = 0; p < 2; ++p) {
    matchState.score(p) = 0;
    matchState.consecutiveFouls(p) = 0;
    if (gamesToo) matchState.gamesWon(p) = 0;
  }
}

// Writes the low byte first whatever the machine's own order, so 300 becomes 0x2c, 0x01. Bits
// above the sixteenth are dropped.
void PutLe16(uint8_t* out, int v) {
  out[0] = static_cast<uint8_t>(v & 0xff);
  out[1] = static_cast<uint8_t>((v >> 8) & 0xff);
}

void PutLe32(uint8_t* out, int32_t v) {
  // Shifting an unsigned copy keeps the bytes well defined for negative values.
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xff);
}

// One buffer serves all the messages, so sendData must be finished with the bytes when it returns.
// The length has to match the writer used: 4 after PutLe32, 2 after PutLe16.
void SendGameSettings() {
  uint8_t buf[4];
  rulesServices.sendTableInfo();
  PutLe32(buf, tableState.tableKind);
  rulesServices.sendData(RULES_SEND_TABLETYPE, buf, 4);
  PutLe32(buf, rulesState.eightBallRules);
  rulesServices.sendData(RULES_SEND_GAMERULES, buf, 4);
  PutLe16(buf, simState.gameType);
  rulesServices.sendData(RULES_SEND_GAMESELECT, buf, 2);
  PutLe16(buf, matchState.pointsGoal());
  rulesServices.sendData(RULES_SEND_STRAIGHTGOAL, buf, 2);
  PutLe16(buf, matchState.gamesPerMatch());
  rulesServices.sendData(RULES_SEND_MATCHGOAL, buf, 2);
  rulesServices.sendShotClock();
}

bool ComputerOrRemoteTurn() {
  return (rulesState.playMode == PLAY_COMPUTER || rulesState.playMode == PLAY_REMOTE) && matchState.currentPlayer == 1;
}

}  // namespace

// Hands the tournament the winning seat once a seat has reached the match goal; until then it does
// nothing. Call it after the game has been added to gamesWon.
void AdvanceTournamentIfMatchWon() {
  if (!rulesServices.inTournament()) return;
  if (matchState.gamesWon(0) >= matchState.gamesPerMatch()) {
    rulesServices.advanceTournament(0);
  } else if (matchState.gamesWon(1) >= matchState.gamesPerMatch()) {
    rulesServices.advanceTournament(1);
  }
}

// Returns the seat that starts. A draw of 32767 gives 49.999 and seat 1, 32768 gives 50.0008 and
// seat 0, which splits the range evenly.
int CoinToss() {
  // In floating point: an integer division would give 0 for every draw but the largest.
  const double toss = static_cast<double>(RandomWord()) / COIN_TOSS_SCALE * 100.0;
  return toss < 50.0 ? 1 : 0;
}

// Sets the number of balls, cue ball included, and the matching colours. Each colour takes three
// floats and the last argument counts colours, so a table and its count must change together: 24
// floats go with 8.
void LoadBallSet() {
  static const float pool[] = {0, 0, 0, 0.75f, 0.75f, 0, 0.15f, 0.15f, 0.9f, 0.9f, 0, 0,
                               0.7f, 0, 0.7f, 0.9f, 0.45f, 0, 0, 0.45f, 0.35f, 0.45f, 0.25f, 0};
  static const float uk[] = {0, 0, 0, 0.9f, 0.7f, 0.05f, 0.9f, 0, 0.08f};
  static const float snooker[] = {0.7f, 0.8f, 0, 0.13f, 0.42f, 0, 0.4f, 0.34f, 0, 0, 0.31f, 0.98f,
                                  0.86f, 0.63f, 0.63f, 0, 0, 0, 0.7f, 0, 0};
  static const float carom[] = {0.9f, 0.9f, 0.9f, 0.7f, 0, 0};
  if (simState.gameType == GAME_SNOOKER) {
    simState.ballCount = 22;
    rulesServices.setBallColours(2, snooker, 7);
  } else if (IsCaromGame(simState.gameType)) {
    simState.ballCount = 3;
    rulesServices.setBallColours(2, carom, 2);
  } else {
    simState.ballCount = 16;
    // The Pub colours need both tests, since eightBallRules can still hold RULES_PUB while another
    // game is being played.
    if (simState.gameType == GAME_EIGHT_BALL && rulesState.eightBallRules == RULES_PUB) {
      rulesServices.setBallColours(1, uk, 3);
    } else {
      rulesServices.setBallColours(0, pool, 8);
    }
  }
}

// Gives one seat a head start by writing it into the scoreboard, so it must run after the scores
// are cleared. Straight pool and snooker start with points, the other eligible games with games
// won.
void ApplyHandicap() {
  const int a = rulesServices.seatRating(0, simState.gameType);
  const int b = rulesServices.seatRating(1, simState.gameType);
  // A negative rating for either seat means no handicap.
  if (a < 0 || b < 0) return;
  int16_t* target = nullptr;
  int race = 0;
  if (simState.gameType == GAME_STRAIGHT_POOL || simState.gameType == GAME_SNOOKER) {
    target = &matchState.scoreboard[SCORE_POINTS];
    // The range test depends on the numeric order of the game constants; a new game placed between
    // these two would get a handicap in games won.
    race = matchState.pointsGoal();
  } else if (simState.gameType >= GAME_EIGHT_BALL && simState.gameType <= GAME_SNOOKER && simState.gameType != GAME_ONE_POCKET &&
             simState.gameType != GAME_COWBOY) {
    target = &matchState.scoreboard[SCORE_GAMES_WON];
    race = matchState.gamesPerMatch();
  } else {
    return;
  }
  const int n = rulesServices.handicapGames(a, b, simState.gameType, race);
  // The sign picks the seat: -2 starts seat 0 with 2, 2 starts seat 1 with 2, and 0 leaves both
  // scores alone.
  if (n < 0) target[0] = static_cast<int16_t>(-n);
  if (n > 0) target[1] = static_cast<int16_t>(n);
}

void StartNewGame() {
  ClearScores(true);
  rulesState.keepScoresOnBreakF = 0;
  matchState.shotOutcome = OUTCOME_NONE;
  matchState.outcomeReason = REASON_NONE;
  matchState.lowGroupOwner = 0;
  // 255 stands for no ball, because 0 is itself a valid value.
  matchState.ballOn = simState.gameType == GAME_SNOOKER ? 0 : 255;
  if (!IsCaromGame(simState.gameType)) matchState.freeBall = 255;
  for (int p = 0; p < 2; ++p) {
    matchState.creditedBalls[p] = 0;
    matchState.ballsOwed[p] = 0;
  }
  matchState.ruleBallMask = 0;
  if (simState.gameType == GAME_BOWLLIARDS) ClearBowlliardsSheets();
  LoadBallSet();
  if (rulesServices.inTournament() && rulesServices.tournamentHandicaps()) ApplyHandicap();
  // A plain assignment, so flags left from the previous game are dropped.
  matchState.shotFlags = SHOT_STAGE_3_BALL;
  if (!rulesState.demoModeF && rulesState.playMode != lastGamePlayMode) rulesServices.setPathPreview(0);
  rulesServices.statusInvalidate();

  // A session still open counts as a remote previous game: the side that joined starts its
  // first remote game from the connection, not from here.
  const bool wasRemote = lastGamePlayMode == PLAY_REMOTE || (!rulesState.demoModeF && rulesServices.remoteState() == RULES_REMOTE_CONNECTED);
  const bool isRemote = rulesState.playMode == PLAY_REMOTE;
  // Stored before the early returns below, so that the next start compares with this game
  // whichever way this one leaves.
  lastGamePlayMode = rulesState.playMode;
  // Going from remote to local play closes the connection and returns before the coin toss,
  // keeping the current player.
  if (wasRemote && !isRemote) {
    rulesServices.sendTypeTwice(RULES_SEND_DISCONNECT);
    rulesServices.remoteDisconnect(0);
    // The ball set was just loaded afresh: give the carom cue balls their players' colours
    // again, or both would stay white.
    if (IsCaromGame(simState.gameType)) SetCaromCueBallColour(matchState.currentPlayer);
    rulesServices.markNewGame();
    return;
  }
  // Both games are remote: the settings are sent again and the start continues below, with seat 0
  // first.
  if (wasRemote && isRemote) SendGameSettings();
  if (isRemote && !wasRemote) {
    // On a fresh connection just the host sends the settings, so the two sides do not overwrite
    // each other's. The player already set is kept, because a toss on each side could disagree.
    if (rulesServices.isHost()) SendGameSettings();
    rulesServices.setRemoteState(RULES_REMOTE_CONNECTED);
    if (IsCaromGame(simState.gameType)) {
      SetWhiteCueBallPlayer(matchState.currentPlayer);
      SetCaromCueBallColour(matchState.currentPlayer);
    }
    return;
  }

  int first = 0;
  // Demo, trick shot, remote and shark skins games skip the toss and start with seat 0.
  if (!rulesState.demoModeF && rulesState.playMode != PLAY_TRICK_SHOTS && rulesState.playMode != PLAY_REMOTE && rulesState.playMode != PLAY_SHARK_SKINS) {
    first = CoinToss();
  }
  matchState.currentPlayer = static_cast<uint8_t>(first);
  matchState.breakingPlayer = static_cast<uint8_t>(first);
  if (first == 1) rulesServices.sendPlayerTurn();
  rulesServices.countTurn(first, simState.gameType);
  if (IsCaromGame(simState.gameType)) {
    SetWhiteCueBallPlayer(first);
    SetCaromCueBallColour(first);
  }
  rulesServices.selectTableMarkings(simState.gameType);
  rulesServices.markNewGame();
}

int QuitMatch() {
  // Against the computer it is the human who quits, even during the computer's turn. The rating
  // update then names the winner as seat plus 1: (0 ^ 1) + 1 = 2.
  if (rulesState.playMode == PLAY_COMPUTER) matchState.currentPlayer = 0;
  ClearScores(true);
  matchState.shotOutcome = OUTCOME_MATCH_QUIT;
  matchState.outcomeReason = REASON_NONE;
  rulesServices.updateRatings(simState.gameType, (matchState.currentPlayer ^ 1) + 1);
  rulesServices.statusInvalidate();
  rulesServices.sendType(RULES_SEND_QUIT_MATCH);
  // The games won have just been cleared, so the tournament cannot work out the winner from them
  // and is told seat 1 directly.
  if (rulesServices.inTournament()) rulesServices.advanceTournament(1);
  return 1;
}

// Ends the game without a winner: no game is added, the ratings are not updated and the match
// tally stays.
int DeclareStalemate() {
  ClearScores(false);
  matchState.shotOutcome = OUTCOME_GAME_OVER;
  matchState.outcomeReason = REASON_DRAW;
  rulesServices.statusInvalidate();
  rulesServices.sendType(RULES_SEND_DRAWN_GAME);
  return 1;
}

int ResignGame(int byComputer) {
  // A human may resign while the computer is at the table, so the resigner is set to seat 0 unless
  // the computer itself gives up.
  if (rulesState.playMode == PLAY_COMPUTER && !byComputer) matchState.currentPlayer = 0;
  const int resigner = matchState.currentPlayer & 1;
  const int other = resigner ^ 1;
  // Must come before RulesRecordGameEnd; with false it spares the games won, to which that call
  // adds the winner's game.
  ClearScores(false);
  RulesRecordGameEnd(other, REASON_RESIGNS + resigner);
  rulesServices.statusInvalidate();
  switch (simState.gameType) {
    case GAME_EIGHT_BALL:
    case GAME_ONE_POCKET:
    case GAME_SNOOKER:
    case GAME_THREE_CUSHION:
    case GAME_ONE_CUSHION: {
      // These games alternate the break: if seat 0 broke the resigned game, seat 1 breaks the
      // next. The default case gives the turn to the winner instead.
      const int next = (matchState.breakingPlayer & 1) ^ 1;
      matchState.currentPlayer = static_cast<uint8_t>(next);
      matchState.breakingPlayer = static_cast<uint8_t>(next);
      rulesServices.countTurn(next, simState.gameType);
      break;
    }
    case GAME_PRACTICE:
    case GAME_FOUR_BALL_DEMO:
    case GAME_SHARK_SKINS:
      break;
    default:
      matchState.currentPlayer = static_cast<uint8_t>(other);
      rulesServices.countTurn(other, simState.gameType);
      break;
  }
  rulesServices.sendType(RULES_SEND_RESIGNED_GAME);
  // Comes after the game is recorded, since a resignation can be what decides the match.
  AdvanceTournamentIfMatchWon();
  return 1;
}

int ChangeTurn() {
  if (IsCaromGame(simState.gameType)) {
    CaromChangeTurn();
    matchState.shotOutcome = OUTCOME_TURN_PASSED;
  } else if (simState.gameType == GAME_BOWLLIARDS) {
    BowlliardsChangeTurn();
  } else {
    matchState.currentPlayer ^= 1;
    rulesServices.countTurn(matchState.currentPlayer, simState.gameType);
    const uint8_t f = matchState.shotFlags;
    // Passing the turn back after a push-out gets its own outcome. Clearing the flag keeps a later
    // pass from being reported as another one.
    if (simState.gameType != GAME_SNOOKER && (f & SHOT_PUSH_OUT_PLAYED) && !(f & SHOT_BREAK)) {
      matchState.shotFlags = static_cast<uint8_t>(f & ~SHOT_PUSH_OUT_PLAYED);
      matchState.shotOutcome = OUTCOME_PUSH_OUT_PASSED;
    } else {
      matchState.shotOutcome = OUTCOME_TURN_PASSED;
    }
  }
  StartShotClock();
  rulesServices.clearComputerView();
  matchState.outcomeReason = REASON_NONE;
  rulesServices.sendPlayerTurn();
  rulesServices.statusTurnHook();
  rulesServices.statusShowScores();
  // Tested after the turn has changed, so it concerns the incoming player; the cue stick and view
  // are prepared just for someone playing at this machine.
  if (!ComputerOrRemoteTurn()) {
    rulesServices.resetCueStick();
    rulesServices.resetViewDistance();
    rulesServices.beginTurn();
  }
  return 1;
}

// Returns 0 and changes nothing when a miscall may not be declared now. The argument 1 marks it as
// a player's own declaration, where the rule code passes 0.
int DeclareMiscall() {
  if (!CanDeclareMiscall()) return 0;
  ApplyMiscall(1);
  rulesServices.statusShowScores();
  rulesServices.statusTurnHook();
  rulesServices.drawFrameNow();
  return 1;
}

// Brings the table in line with onOff, indexed by ball number: 1 puts a missing ball back, 0 takes
// a present one off, and other values leave it alone. Entry 0, the cue ball, is ignored, as is a
// null array.
void ApplySpotBalls(const uint8_t* onOff) {
  if (!onOff) return;
  for (int b = 1; b < simState.ballCount && b < BALL_SLOTS; ++b) {
    const bool on = simState.balls[b].phase != PHASE_OFF_TABLE;
    if (onOff[b] == 1 && !on) {
      SpotBall(b);
    } else if (onOff[b] == 0 && on) {
      simState.balls[b].phase = PHASE_OFF_TABLE;
      simState.balls[b].changed = 1;
    }
  }
  rulesServices.markSceneDirty();
}

// Fills the array in the form ApplySpotBalls takes. Entry 0 and those from ballCount up are not
// written, so the caller must provide room for ballCount entries and set the rest itself.
void GetBallsOnTable(uint8_t* out) {
  if (!out) return;
  for (int b = 1; b < simState.ballCount && b < BALL_SLOTS; ++b) {
    out[b] = simState.balls[b].phase != PHASE_OFF_TABLE ? 1 : 0;
  }
}

void RemoveHeldBall() {
  if (rulesServices.playStateWord() != PLAY_WORD_MOVE_BALL) return;
  const int b = rulesServices.selectedBall();
  // Refuses the cue ball and numbers outside the ball array, including a negative selection.
  if (b <= 0 || b >= BALL_SLOTS) return;
  simState.balls[b].phase = PHASE_OFF_TABLE;
  simState.balls[b].changed = 1;
  rulesServices.markSceneDirty();
}
